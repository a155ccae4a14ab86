#include "confirmation_question.h"

#include "theme.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QList>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

namespace tessaro::kit {

namespace {

// The framed button is the one Enter presses. While the destructive answer
// has the focus its ring shows where the keys are, so the safe answer drops
// the default's frame beside it, and Enter, like Space, presses what has the
// focus: only a deliberate move of the keyboard to the answer gets there.
// Enter right after the question opens still answers safely, as the safe
// answer is focused and the default.
class DestructiveAnswerKeys final : public QObject {
public:
    explicit DestructiveAnswerKeys(QAbstractButton *answer)
        : QObject(answer)
        , m_answer(answer)
    {
        answer->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            holdDefaults();
            break;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                releaseDefaults();
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && m_answer && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (!key->isAutoRepeat() && m_answer->isEnabled())
                    m_answer->click();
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
    void holdDefaults()
    {
        if (!m_answer)
            return;
        for (QPushButton *button : m_answer->window()->findChildren<QPushButton *>()) {
            if (button != m_answer && button->isDefault()) {
                button->setDefault(false);
                m_held.append(button);
            }
        }
    }
    void releaseDefaults()
    {
        for (const QPointer<QPushButton> &button : std::as_const(m_held)) {
            if (button)
                button->setDefault(true);
        }
        m_held.clear();
    }

    QPointer<QAbstractButton> m_answer;
    QList<QPointer<QPushButton>> m_held;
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
    // Never the default, not even while it has the focus: nothing but a
    // deliberate move of the keyboard to it gets it pressed. It answers Enter
    // itself, so the application's rule for focused buttons leaves it alone.
    if (auto *push = qobject_cast<QPushButton *>(answer))
        push->setAutoDefault(false);
    answer->setProperty("enterPresses", false);
    if (!answer->findChild<DestructiveAnswerKeys *>(QString(), Qt::FindDirectChildrenOnly))
        new DestructiveAnswerKeys(answer);
}

QPushButton *addDestructiveAnswer(QMessageBox *box, const QString &text, QAbstractButton *safe)
{
    QPushButton *answer = box->addButton(text, QMessageBox::DestructiveRole);
    showAsDestructive(answer);
    // One sign for every question that can destroy, wherever it is asked.
    box->setIcon(QMessageBox::Warning);
    if (auto *push = qobject_cast<QPushButton *>(safe)) {
        box->setDefaultButton(push);
    }
    box->setEscapeButton(safe);
    return answer;
}

void setDestructiveAnswer(QPushButton *answer, QPushButton *safe)
{
    showAsDestructive(answer);
    safe->setDefault(true);
}

} // namespace tessaro::kit
