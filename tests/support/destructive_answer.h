#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

namespace testing {

// Takes the keyboard to `box`'s destructive answer as a user would, by
// Backtab from where the box put its focus, and presses `key` there: what
// the kit's rule for destructive answers must keep from acting. False when
// the box has no such answer, opened with the focus already on it, or the
// keys never reached it.
[[nodiscard]] inline bool pressOnDestructiveAnswer(QMessageBox *box, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QAbstractButton *answer = nullptr;
    for (QAbstractButton *button : box->buttons())
        if (box->buttonRole(button) == QMessageBox::DestructiveRole)
            answer = button;
    if (!answer)
        return false;
    box->activateWindow();
    if (!QTest::qWaitForWindowActive(box) || box->focusWidget() == answer)
        return false;
    for (int i = 0; i < 4 && box->focusWidget() != answer; ++i)
        QTest::keyClick(box->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    if (!QTest::qWaitFor([&] { return box->focusWidget() == answer; }))
        return false;
    QTest::keyClick(answer, key, modifiers);
    return true;
}

} // namespace testing
