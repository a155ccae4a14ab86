#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessaro {

// The one place keyboard focus is made visible, for every control of the
// application at once: once the keyboard is in use (Tab, arrows, Escape), the focused
// control gets a ring in the accent colour with a light inner line, so it
// shows on plain panels and on filled accent buttons alike; a mouse press
// hides it again. Text fields are left to their own focused border. It also
// makes Enter activate the focused button, as Space does, wherever the
// button sits (a card in a dialog is chosen, not the dialog's default).
// A button where Enter means something else (a list row's buttons, where it
// is the row's own action) says so with enterPresses = false: the key then
// goes to the button and on to what holds it, as it would without the rings.
// A control shapes its ring with the properties focusRingRadius (corner
// radius) and focusRingInset (distance of the ring from its edges).
class FocusRings final : public QObject {
    Q_OBJECT
public:
    // Installs the application-wide instance; later calls do nothing.
    static void install();
    // The control showing the ring, if any.
    static QWidget *ringedWidget();
    // Shows the ring on the focus as a key would, until the next mouse
    // press: for a screen that moved the focus itself (in the place of a
    // control an action took away), so that the user sees where keys go.
    static void showFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRings(QObject *parent);
    void refresh();
    static bool wantsRing(const QWidget *widget);

    bool m_keyboard = false;
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;
};

} // namespace tessaro
