#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessaro::kit {

// Keeps the keyboard focus where the user left it when a control of `area`
// goes away under it. Qt passes the focus of a control that is disabled or
// hidden on to the next one in the tab chain; over an editor that is some
// unrelated button, and the next key typed presses it. Call release() just
// before disabling or hiding a control that may hold the focus: the focus
// goes back to where it was before it entered `area`, or nowhere.
class FocusReturn final : public QObject {
    Q_OBJECT
public:
    explicit FocusReturn(QWidget *area);

    // `leaving` is about to be disabled or hidden; does nothing unless it
    // (or a child of it) has the focus.
    void release(const QWidget *leaving);

    QWidget *area() const { return m_area; }
    // Where the focus was before it entered the area, while that is there.
    QWidget *origin() const { return m_origin; }
    // Where it was before it went to a widget holding the area, while that
    // is there. A click on a control of the area that takes no focus from a
    // click hands the focus on to the first widget around it that does (the
    // page): the user's place is still the one before.
    QWidget *originBeforeHolder() const { return m_originBeforeHolder; }

private:
    QWidget *m_area;
    QPointer<QWidget> m_origin;
    QPointer<QWidget> m_originBeforeHolder;
};

} // namespace tessaro::kit
