#include "discard_question.h"

#include "confirmation_question.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace tessaro::kit {

QMessageBox *askToDiscard(QWidget *parent, const QString &changesTo, std::function<void()> discard,
                          const QString &note)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("tessaro::kit::DiscardQuestion", text); };
    QMessageBox *box = confirmationQuestion(
        parent, QMessageBox::Warning, tr("Discard Changes"),
        changesTo.isEmpty()
            ? tr("Are you sure you want to discard your unsaved changes? This action cannot be undone.")
            : tr("Are you sure you want to discard your unsaved changes to %1? This action cannot be undone.")
                  .arg(changesTo),
        tr("Discard Changes"), true, std::move(discard), QStringLiteral("confirmDiscardAll"));
    box->setObjectName(QStringLiteral("discardAllConfirmation"));
    if (!note.isEmpty())
        box->setInformativeText(note);
    box->open();
    return box;
}

} // namespace tessaro::kit
