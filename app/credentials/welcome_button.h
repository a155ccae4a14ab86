#pragma once

#include <QPushButton>

namespace tessaro {

// The wide button face of the welcome steps: a flat rounded fill with the
// icon and the text centred side by side, 12 px apart.
class WelcomeButton final : public QPushButton {
    Q_OBJECT
public:
    explicit WelcomeButton(const QString &text, QWidget *parent = nullptr);

    void setColors(const QColor &background, const QColor &foreground);
    QColor background() const { return m_background; }
    QColor foreground() const { return m_foreground; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QColor m_foreground;
};

} // namespace tessaro
