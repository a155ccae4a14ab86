#include "stored_key_update.h"

#include "key_hand_over.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace tessaro {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("StoredKeyUpdate", text);
}

} // namespace

std::optional<StoredKeyUpdate> storedKeyUpdate(const APIKeyProfile &stored, const APIKeyProfile &typed, bool nameTyped)
{
    QStringList changes;
    if (nameTyped && stored.name != typed.name)
        changes << tr("its name from \"%1\" to \"%2\"").arg(stored.name, typed.name);
    if (stored.issuerID != typed.issuerID)
        changes << tr("its issuer ID from %1 to %2").arg(stored.issuerID, typed.issuerID);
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
        tr("This key is already stored as \"%1\". Change %2?").arg(stored.name, changes.join(tr(" and ")));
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
    // typed for, and no key answers it unread, Escape neither: the values
    // the form shows are what the user may want stored. After that moment
    // Escape keeps the stored values, as its escape button.
    kit::KeyHandOver::openOver(box, parent);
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
