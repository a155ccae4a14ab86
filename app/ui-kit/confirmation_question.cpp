#include "confirmation_question.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

namespace tessaro::kit {

QMessageBox *confirmationQuestion(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &message,
                                  const QString &action, bool destructive, std::function<void()> onConfirm,
                                  const QString &actionName)
{
    auto *box = new QMessageBox(icon, title, message, QMessageBox::NoButton, parent ? parent->window() : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *confirm = box->addButton(action, destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    if (!actionName.isEmpty())
        confirm->setObjectName(actionName);
    QPushButton *cancel = box->addButton(QCoreApplication::translate("tessaro::kit::ConfirmationQuestion", "Cancel"),
                                         QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(confirm, &QPushButton::clicked, box,
                     [asker = QPointer<QWidget>(parent), onConfirm = std::move(onConfirm)] {
                         if (asker && onConfirm)
                             onConfirm();
                     });
    return box;
}

} // namespace tessaro::kit
