#include "stored_key_update.h"

#include "key_hand_over.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace tessaro {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("StoredKeyUpdate", text);
}

// Escape keeps the stored values, the answer that changes nothing: it closes
// the question even in the moment its other keys go back to the field they
// were typed for. Installed on the application after the hand-over, so it
// sees the key first.
class EscapeKeeps final : public QObject {
public:
    explicit EscapeKeeps(QMessageBox *box)
        : QObject(box)
        , m_box(box)
    {
        qApp->installEventFilter(this);
    }
    ~EscapeKeeps() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != m_box)
            return false;
        m_box->reject();
        return true;
    }

private:
    QMessageBox *m_box;
};

} // namespace

std::optional<StoredKeyUpdate> storedKeyUpdate(const APIKeyProfile &stored, const APIKeyProfile &typed, bool nameTyped)
{
    QStringList changes;
    if (nameTyped && stored.name != typed.name)
        changes << tr("the name \"%1\" (now \"%2\")").arg(typed.name, stored.name);
    if (stored.issuerID != typed.issuerID)
        changes << tr("the issuer ID %1 (now %2)").arg(typed.issuerID, stored.issuerID);
    if (changes.isEmpty())
        return std::nullopt;
    StoredKeyUpdate update{stored, stored, QString()};
    if (nameTyped)
        update.replacement.name = typed.name;
    update.replacement.issuerID = typed.issuerID;
    // The check of what was typed goes with it; a newer one of the same key stays.
    if (typed.lastValidated) {
        update.replacement.isValid = typed.isValid;
        update.replacement.lastValidated = typed.lastValidated;
    }
    update.question =
        tr("This key is already stored as \"%1\". Update it with %2?").arg(stored.name, changes.join(tr(" and ")));
    return update;
}

void askToUpdateStoredKey(QWidget *parent, const StoredKeyUpdate &update, std::function<void(bool)> decide)
{
    auto *box = new QMessageBox(QMessageBox::Question, tr("Key Already Stored"), update.question, QMessageBox::NoButton,
                                parent);
    box->setObjectName(QStringLiteral("updateStoredKeyDialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *apply = box->addButton(tr("Update Stored Key"), QMessageBox::AcceptRole);
    QPushButton *keep = box->addButton(tr("Keep Stored Values"), QMessageBox::RejectRole);
    box->setEscapeButton(keep);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, apply, decide = std::move(decide)] { decide(box->clickedButton() == apply); });
    // It opens by itself after a keychain write, while the user may still be
    // typing: what is typed in its first moment goes to the field it was
    // typed for, and no key answers it unread.
    kit::KeyHandOver::openOver(box, parent);
    new EscapeKeeps(box);
    // The button row makes its first accepting button the default when
    // shown, so this comes after; the focus rests on the choice that changes
    // nothing.
    for (QPushButton *button : {apply, keep}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    keep->setFocus();
}

} // namespace tessaro
