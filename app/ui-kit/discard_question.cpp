#include "discard_question.h"

#include "confirmation_question.h"
#include "focus_return.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <QMessageBox>

namespace tessaro::kit {

QMessageBox *askToDiscard(QWidget *parent, const QString &changesTo, std::function<bool()> discard,
                          const QString &note, QWidget *askedBy)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("tessaro::kit::DiscardQuestion", text); };
    const QPointer<QWidget> over = parent;
    auto discardOrTellWhy = [over, tr, discard = std::move(discard)] {
        if (!discard || discard() || !over)
            return;
        auto *notice =
            new QMessageBox(QMessageBox::Information, tr("Saving Changes"),
                            tr("Your changes are being saved. You can discard them once the save is finished."),
                            QMessageBox::Ok, over);
        notice->setObjectName(QStringLiteral("discardWaitsForSave"));
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->setWindowModality(Qt::WindowModal);
        notice->open();
    };
    QMessageBox *box = confirmationQuestion(
        parent, QMessageBox::Warning, tr("Discard Changes"),
        changesTo.isEmpty()
            ? tr("Are you sure you want to discard your unsaved changes? This action cannot be undone.")
            : tr("Are you sure you want to discard your unsaved changes to %1? This action cannot be undone.")
                  .arg(changesTo),
        tr("Discard Changes"), true, std::move(discardOrTellWhy), QStringLiteral("confirmDiscardAll"));
    box->setObjectName(QStringLiteral("discardAllConfirmation"));
    if (!note.isEmpty())
        box->setInformativeText(note);
    // The edits are kept: the focus goes back to the Discard that asked, or,
    // where that has gone meanwhile, to the field being edited before it.
    // Left to the window it lands on whatever last held a focus in it.
    QPointer<QWidget> asker = askedBy;
    QPointer<QWidget> edited = QApplication::focusWidget();
    if (edited && (!parent || edited->window() != parent->window()))
        edited = nullptr;
    // A button a click gives the focus to: what had it before is the field.
    if (edited && askedBy && edited == askedBy)
        for (FocusReturn *area : parent->findChildren<FocusReturn *>())
            if (area->area()->isAncestorOf(askedBy))
                edited = area->origin();
    QAbstractButton *confirm = box->findChild<QAbstractButton *>(QStringLiteral("confirmDiscardAll"));
    const auto canTake = [](const QWidget *widget) {
        return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
    };
    // The edits gone, typing goes on in the field they were made in, with
    // the caret after its text and nothing selected: a window given the
    // focus back may hand it on as a Tab would, which selects a line's whole
    // text, and the next key would replace the saved text unasked.
    // Connected after the discard, which runs first.
    if (confirm)
        QObject::connect(confirm, &QAbstractButton::clicked, box, [edited, canTake] {
            if (!canTake(edited))
                return;
            edited->setFocus(Qt::OtherFocusReason);
            if (auto *line = qobject_cast<QLineEdit *>(edited.data())) {
                line->deselect();
            } else if (auto *plain = qobject_cast<QPlainTextEdit *>(edited.data())) {
                QTextCursor cursor = plain->textCursor();
                cursor.clearSelection();
                plain->setTextCursor(cursor);
            } else if (auto *rich = qobject_cast<QTextEdit *>(edited.data())) {
                QTextCursor cursor = rich->textCursor();
                cursor.clearSelection();
                rich->setTextCursor(cursor);
            }
            edited->window()->activateWindow();
        });
    QObject::connect(box, &QMessageBox::finished, box, [box, confirm, asker, edited, canTake] {
        if (box->clickedButton() == confirm && confirm)
            return;
        QWidget *target = canTake(asker) ? asker.data() : canTake(edited) ? edited.data() : nullptr;
        if (!target)
            return;
        // The question's window is hidden but may still be the active one,
        // and a window manager need not hand the activation back to the
        // window behind it: asked for, the focus is set there as it comes.
        target->setFocus(Qt::OtherFocusReason);
        target->window()->activateWindow();
    });
    box->open();
    return box;
}

} // namespace tessaro::kit
