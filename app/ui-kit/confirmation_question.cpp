#include "confirmation_question.h"

#include "theme.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

namespace tessaro::kit {

namespace {

// One button looks the one Enter presses: while the destructive answer has
// the focus its ring shows where the keys are, and the safe answer, still
// what Enter answers with, does not wear the default's frame beside it.
class SafeAnswerBehindFocus final : public QObject {
public:
    SafeAnswerBehindFocus(QPushButton *answer, QPushButton *safe)
        : QObject(answer)
        , m_safe(safe)
    {
        answer->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (m_safe && m_safe->isDefault()) {
                m_safe->setDefault(false);
                m_held = true;
            }
            break;
        case QEvent::FocusOut:
            if (m_safe && m_held)
                m_safe->setDefault(true);
            m_held = false;
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && m_held && m_safe && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (m_safe->isEnabled())
                    m_safe->click();
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QPushButton> m_safe;
    bool m_held = false;
};

} // namespace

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
    if (auto *push = qobject_cast<QPushButton *>(safe)) {
        box->setDefaultButton(push);
        new SafeAnswerBehindFocus(answer, push);
    }
    box->setEscapeButton(safe);
    return answer;
}

void setDestructiveAnswer(QPushButton *answer, QPushButton *safe)
{
    showAsDestructive(answer);
    safe->setDefault(true);
    new SafeAnswerBehindFocus(answer, safe);
}

} // namespace tessaro::kit
