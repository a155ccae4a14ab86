#include "confirmation_question.h"

#include "theme.h"

#include <QCoreApplication>
#include <QPalette>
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
    QPushButton *cancel = box->addButton(QCoreApplication::translate("tessaro::kit::ConfirmationQuestion", "Cancel"),
                                         QMessageBox::RejectRole);
    QPushButton *confirm =
        destructive ? addDestructiveAnswer(box, action, cancel) : box->addButton(action, QMessageBox::AcceptRole);
    if (!actionName.isEmpty())
        confirm->setObjectName(actionName);
    if (!destructive) {
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
    }
    QObject::connect(confirm, &QPushButton::clicked, box,
                     [asker = QPointer<QWidget>(parent), onConfirm = std::move(onConfirm)] {
                         if (asker && onConfirm)
                             onConfirm();
                     });
    return box;
}

void showAsDestructive(QAbstractButton *answer)
{
    // Disabled, it keeps the grey every unavailable button has.
    QPalette palette = answer->palette();
    const QColor red = theme::color(ColorRole::Red);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, red);
    answer->setPalette(palette);
    // Never the default, not even while it has the focus, and Enter on it is
    // not its press: it answers with the question's default. Space presses it.
    if (auto *push = qobject_cast<QPushButton *>(answer))
        push->setAutoDefault(false);
    answer->setProperty("enterPresses", false);
}

QPushButton *addDestructiveAnswer(QMessageBox *box, const QString &text, QAbstractButton *safe)
{
    QPushButton *answer = box->addButton(text, QMessageBox::DestructiveRole);
    showAsDestructive(answer);
    // One sign for every question that can destroy, wherever it is asked.
    box->setIcon(QMessageBox::Warning);
    if (auto *push = qobject_cast<QPushButton *>(safe))
        box->setDefaultButton(push);
    box->setEscapeButton(safe);
    return answer;
}

} // namespace tessaro::kit
