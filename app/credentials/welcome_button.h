#pragma once

#include <QPushButton>

namespace tessaro {

// The wide button face of the welcome steps: a flat rounded fill with the
// icon and the text centred side by side, 12 px apart. Enter and Space
// activate it when it has keyboard focus, in a dialog or not.
class WelcomeButton final : public QPushButton {
    Q_OBJECT
public:
    explicit WelcomeButton(const QString &text, QWidget *parent = nullptr);

    void setColors(const QColor &background, const QColor &foreground);
    // Busy: the work it started still runs. It keeps focus and enabled state
    // (a disabled button gives its focus away) but takes no press.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Whether it shows that it has the keyboard focus.
    bool showsFocus() const;
    QColor background() const { return m_background; }
    QColor foreground() const { return m_foreground; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_background;
    QColor m_foreground;
    bool m_busy = false;
    // Focus that came by keyboard shows; a click's does not.
    bool m_keyboardFocus = false;
};

} // namespace tessaro
