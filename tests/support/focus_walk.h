#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testing {

// Presses `key` (Tab or Backtab) on whatever has the focus until `target`
// has it, as a keyboard user goes there; false when it never comes.
inline bool tabTo(QWidget *target, Qt::Key key = Qt::Key_Tab)
{
    // A widget added to a window on screen shows a turn later.
    if (!QTest::qWaitFor([target] { return target->isVisible(); }))
        return false;
    for (int presses = 0; presses < 400 && QApplication::focusWidget() != target; ++presses) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        QTest::keyClick(focus, key);
    }
    return QApplication::focusWidget() == target;
}

} // namespace testing
