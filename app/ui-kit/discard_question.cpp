#include "discard_question.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace tessaro::kit {

QMessageBox *askToDiscard(QWidget *parent, const QString &changesTo, std::function<void()> discard,
                          const QString &note)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("tessaro::kit::DiscardQuestion", text); };
    auto *box = new QMessageBox(
        QMessageBox::Warning, tr("Discard Changes"),
        changesTo.isEmpty()
            ? tr("Are you sure you want to discard your unsaved changes? This action cannot be undone.")
            : tr("Are you sure you want to discard your unsaved changes to %1? This action cannot be undone.")
                  .arg(changesTo),
        QMessageBox::NoButton, parent ? parent->window() : nullptr);
    box->setObjectName(QStringLiteral("discardAllConfirmation"));
    if (!note.isEmpty())
        box->setInformativeText(note);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *confirm = box->addButton(tr("Discard Changes"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmDiscardAll"));
    QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(confirm, &QPushButton::clicked, box,
                     [asker = QPointer<QWidget>(parent), discard = std::move(discard)] {
                         if (asker && discard)
                             discard();
                     });
    box->open();
    return box;
}

} // namespace tessaro::kit
