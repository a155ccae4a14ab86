#pragma once

#include <QColor>
#include <QPushButton>

namespace tessaro::kit {

// A small text button on a tinted rounded panel (fill 10 %, stroke 30 %).
// The label colour and the panel colour are set apart: a disabled Save keeps
// its blue label on a neutral panel.
class TintedButton : public QPushButton {
    Q_OBJECT
public:
    TintedButton(const QString &text, const QColor &labelColor, const QColor &tint, QWidget *parent = nullptr);

    void setTint(const QColor &tint);
    QColor tint() const { return m_tint; }
    QColor labelColor() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_label;
    QColor m_tint;
};

} // namespace tessaro::kit
