#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace tessaro::kit {

// A question asked before a far-reaching change, built for the caller to
// open(): window-modal over `parent`'s window and not blocking, so the window
// behind stays responsive. It opens on Cancel, so Enter and Escape answer
// Cancel: the change takes a deliberate press of `action`. `onConfirm` runs only on that button, never
// once `parent` is gone. A `destructive` action is shown as one. The action's
// button is named `actionName` where one is given.
QMessageBox *confirmationQuestion(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &message,
                                  const QString &action, bool destructive, std::function<void()> onConfirm,
                                  const QString &actionName = QString());

// An answer that deletes or throws away, in red: it reads as what it does
// before it is read. It is never the default: the question opens with its
// safe answer focused and default, so Enter at once answers safely. Moved to
// on purpose, it alone is framed (by the focus ring; the default drops its
// frame meanwhile) and Enter presses it, as Space does.
void showAsDestructive(QAbstractButton *answer);

// Adds `text` to `box` as its destructive answer, shown as one, and makes
// `safe`, an answer already in `box`, its default and its Escape: a question
// that can destroy is answered safely by every key that is not a deliberate
// press on the destructive answer, Enter on it included once the keyboard
// has been moved there.
QPushButton *addDestructiveAnswer(QMessageBox *box, const QString &text, QAbstractButton *safe);

// The same for a question built on its own dialog: `answer`, already among
// its buttons, is shown as destructive and `safe` made the dialog's default,
// what Enter answers with unless the focus is on `answer`. Escape is the
// dialog's own (it rejects).
void setDestructiveAnswer(QPushButton *answer, QPushButton *safe);

} // namespace tessaro::kit
