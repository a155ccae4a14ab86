#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace testing {

// Presses `key` in `box` as it opened, where the focus is: what the kit's
// rule for destructive questions must answer safely, the safe answer being
// focused and the default. False when the box has no destructive answer,
// opened with the focus on it, or its focus is not on its default button.
[[nodiscard]] inline bool pressInDestructiveQuestion(QMessageBox *box, Qt::Key key, Qt::KeyboardModifiers modifiers)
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
    auto *focused = qobject_cast<QPushButton *>(box->focusWidget());
    if (!focused || !focused->isDefault())
        return false;
    QTest::keyClick(focused, key, modifiers);
    return true;
}

} // namespace testing
