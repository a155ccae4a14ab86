#include "language_switch_guard.h"
#include "confirmation_question.h"
#include "focus_ring.h"
#include "language_list_sheet.h"
#include "list_text.h"

#include "app_language_aware.h"
#include "app_languages.h"
#include "key_hand_over.h"
#include "statistics_log.h"
#include "trackable_entity.h"
#include "tracked_save.h"

#include <QAbstractButton>
#include <QLocale>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <QCoroTask>

namespace tessaro {

namespace {

// What a running save held back, which the notice names.
enum class HeldChange { switching, removing, discarding };

QString namesOf(const QList<QPointer<vantro::TrackableEntity>> &entities)
{
    QStringList names;
    for (const auto &entity : entities)
        if (entity)
            names.append(entity->entityName());
    return listText(names);
}

void showSaveFailure(QWidget *parent, const kit::SaveOutcome &outcome)
{
    const bool refused = outcome.kind == kit::SaveOutcome::Kind::refused;
    const QString notSwitched = QObject::tr("The language was not switched.");
    auto *box = new QMessageBox(QMessageBox::Warning, QObject::tr("Could Not Save"),
                                refused ? QObject::tr("Your changes cannot be saved as they are, so the language "
                                                      "was not switched.")
                                        : kit::asSentence(kit::saveFailureHeadline(outcome)) + QLatin1Char(' ') +
                                              notSwitched,
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("languageSwitchSaveFailure"));
    // The outcome names what was stored and tells, once and fitting the
    // cause, that the rest is kept and what to do: correct a refused change,
    // send again after an outage.
    box->setInformativeText(outcome.details());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Read, the notice hands the keyboard back to what opened it, and shows
    // where it went: a key typed next must not go nowhere.
    QWidget *window = parent ? parent->window() : nullptr;
    const QPointer<QWidget> backTo(window && window->focusWidget() ? window->focusWidget() : window);
    QObject::connect(box, &QDialog::finished, window ? static_cast<QObject *>(window) : box, [backTo] {
        if (!backTo || !backTo->isVisible())
            return;
        backTo->window()->activateWindow();
        backTo->setFocus(Qt::OtherFocusReason);
        FocusRings::showFocus();
    });
    // It opens when the save ends, while the user may be typing on.
    kit::KeyHandOver::openOver(box, parent);
}

// Without a tracker (a sample) the same checks run here: nothing a rule
// refuses is sent, and a failure is reported, never taken for success.
QCoro::Task<kit::SaveOutcome> saveWithoutTracker(QList<QPointer<vantro::TrackableEntity>> entities)
{
    QStringList problems;
    for (const QPointer<vantro::TrackableEntity> &entity : entities) {
        if (!entity || !entity->hasUnsavedChanges())
            continue;
        const vantro::ValidationResult result = entity->validationResult();
        if (!result.isValid())
            problems.append(entity->entityName() + QStringLiteral(": ") + result.message());
    }
    if (!problems.isEmpty())
        co_return kit::SaveOutcome::refused(QObject::tr("Fix these issues before saving."), problems);
    for (const QPointer<vantro::TrackableEntity> &entity : entities) {
        if (!entity || !entity->hasUnsavedChanges())
            continue;
        try {
            QCoro::Task<void> save = entity->saveChanges();
            co_await std::move(save);
        } catch (...) {
            co_return kit::SaveOutcome::failed(std::current_exception());
        }
    }
    co_return kit::SaveOutcome::saved();
}

bool changeUnlessSaving(QWidget *parent, const std::weak_ptr<AppLanguages> &weakLanguages,
                        const std::function<void()> &change, HeldChange held);

// Saves the edits the switch would drop, through the editors' own save,
// then switches; a refusal or failure switches nothing.
QCoro::Task<void> saveThenSwitch(QPointer<QWidget> parent, std::weak_ptr<AppLanguages> weakLanguages,
                                 QString locale, std::function<void()> change,
                                 QList<QPointer<vantro::TrackableEntity>> entities, HeldChange held)
{
    const std::shared_ptr<AppLanguages> languages = weakLanguages.lock();
    const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = languages ? languages->editorsTracker() : nullptr;
    // The sheet may close while the save runs: a failure is then told over
    // the window it was opened over.
    const QPointer<QWidget> behind = parent && parent->parentWidget() ? parent->parentWidget()->window() : nullptr;
    // Told wherever the save is watched: the switch is still to come.
    if (languages)
        languages->setSwitchAfterSave(locale);
    kit::SaveOutcome outcome;
    if (tracker) {
        QStringList ids;
        for (const QPointer<vantro::TrackableEntity> &entity : entities)
            if (entity)
                ids.append(entity->entityId());
        QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChanges(tracker, ids);
        outcome = co_await std::move(save);
    } else {
        QCoro::Task<kit::SaveOutcome> save = saveWithoutTracker(entities);
        outcome = co_await std::move(save);
    }
    if (const std::shared_ptr<AppLanguages> alive = weakLanguages.lock())
        alive->setSwitchAfterSave(std::nullopt);
    if (outcome.isFailure()) {
        qCWarning(lcStatistics).noquote()
            << QStringLiteral("❌ Saving before a language switch failed: %1").arg(outcome.told());
        showSaveFailure(parent ? parent.data() : behind ? behind.data() : QApplication::activeWindow(), outcome);
    }
    // Also a save the user ended by their own choice leaves the language as it is.
    if (!outcome.succeeded())
        co_return;
    changeUnlessSaving(parent, weakLanguages, change, held);
}

void showWaitForSave(QWidget *parent, const std::shared_ptr<AppLanguages> &languages, HeldChange held)
{
    const QString text =
        held == HeldChange::removing
            ? QObject::tr("Your changes are being saved. You can remove the language once the save is finished.")
        : held == HeldChange::discarding
            ? QObject::tr("Your changes are being saved. You can discard the language changes once the save is "
                          "finished.")
            : QObject::tr("Your changes are being saved. You can switch the language once the save is finished.");
    // One notice at a time: a second click while it is up says the same, and
    // a stack of them would need an OK each.
    if (parent) {
        for (auto *open : parent->findChildren<QMessageBox *>(QStringLiteral("languageSwitchWaitsForSave"),
                                                             Qt::FindDirectChildrenOnly)) {
            if (!open->isVisible())
                continue;
            open->setText(text);
            open->raise();
            return;
        }
    }
    auto *notice =
        new QMessageBox(QMessageBox::Information, QObject::tr("Saving Changes"), text, QMessageBox::Ok, parent);
    notice->setObjectName(QStringLiteral("languageSwitchWaitsForSave"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::WindowModal);
    // Once the save has ended the notice would say what is no longer so.
    const std::weak_ptr<AppLanguages> weak = languages;
    QObject::connect(languages.get(), &AppLanguages::saveStateChanged, notice, [notice, weak] {
        const std::shared_ptr<AppLanguages> alive = weak.lock();
        if (!alive || !alive->isSaveRunning())
            notice->close();
    });
    notice->open();
}

// Runs `change` through the editors' tracker, which refuses it while a save
// runs (or reads back what it sent): that save decides what the fields
// become, also those with no edit left, which would otherwise be marked
// saved with the language shown before. Without a tracker (a sample) at once.
bool changeUnlessSaving(QWidget *parent, const std::weak_ptr<AppLanguages> &weakLanguages,
                        const std::function<void()> &change, HeldChange held)
{
    const std::shared_ptr<AppLanguages> languages = weakLanguages.lock();
    if (!languages)
        return false;
    // Also the languages' own save where no tracker holds them.
    if (languages->isSaveRunning()) {
        showWaitForSave(parent, languages, held);
        return false;
    }
    const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = languages->editorsTracker();
    if (!tracker) {
        change();
        return true;
    }
    if (tracker->changeUnlessSubmitting(change))
        return true;
    showWaitForSave(parent, languages, held);
    return false;
}

void askBeforeChange(QWidget *parent, const std::shared_ptr<AppLanguages> &languages, const QString &locale,
                     std::function<void()> change, const QList<vantro::TrackableEntity *> &pending, HeldChange held)
{
    QList<QPointer<vantro::TrackableEntity>> entities;
    for (vantro::TrackableEntity *entity : pending)
        entities.append(entity);

    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("languageSwitchQuestion"));
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QObject::tr("Unsaved Changes"));
    box->setText(QObject::tr("Your changes to %1 are not saved yet.").arg(namesOf(entities)));
    box->setInformativeText(
        QObject::tr("Switching to %1 shows that language's texts instead. Save your changes "
                    "first, discard them, or stay on %2.")
            .arg(localeDisplayName(locale), localeDisplayName(languages->currentLanguage().locale)));
    QPushButton *save = box->addButton(QObject::tr("Save and Switch"), QMessageBox::AcceptRole);
    QPushButton *discard = box->addButton(QObject::tr("Discard and Switch"), QMessageBox::DestructiveRole);
    kit::showAsDestructive(discard);
    QPushButton *stay = box->addButton(QObject::tr("Stay"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(stay);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    const std::weak_ptr<AppLanguages> weakLanguages = languages;
    const QPointer<QWidget> guardedParent(parent);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [save, discard, weakLanguages, locale, change, entities, guardedParent,
                      held](QAbstractButton *clicked) {
                         if (clicked == save) {
                             auto task = saveThenSwitch(guardedParent, weakLanguages, locale, change, entities, held);
                             Q_UNUSED(task);
                         } else if (clicked == discard) {
                             // Only what the switch would drop: answers that
                             // belong to no language stay.
                             changeUnlessSaving(guardedParent, weakLanguages, [entities, change] {
                                 QList<vantro::TrackableEntity *> alive;
                                 for (const QPointer<vantro::TrackableEntity> &entity : entities)
                                     if (entity)
                                         alive.append(entity);
                                 discardLanguageBoundChanges(alive);
                                 change();
                             }, held);
                         }
                     });
    box->open();
}

// Runs `change`, which moves the editors from the language they show to
// `locale`, once the language-bound edits it would drop are saved or
// discarded; at once when there are none.
void changeShownLanguage(QWidget *parent, const std::shared_ptr<AppLanguages> &languages, const QString &locale,
                         std::function<void()> change, HeldChange held)
{
    const AppStore::AppPtr app = languages->app();
    const QPointer<QWidget> guardedParent(parent);
    changeUnlessSaving(parent, languages, [guardedParent, languages, locale, change, app, held] {
        const QList<vantro::TrackableEntity *> pending =
            app ? languageBoundChanges(*app) : QList<vantro::TrackableEntity *>();
        if (pending.isEmpty())
            change();
        else
            askBeforeChange(guardedParent, languages, locale, change, pending, held);
    }, held);
}

// Says on the language sheet `from` sits in that `notMade` waits for the
// running save.
void tellHeldBySave(QWidget *from, const QString &notMade)
{
    for (QWidget *widget = from; widget; widget = widget->parentWidget()) {
        if (auto *sheet = qobject_cast<LanguageListSheet *>(widget)) {
            sheet->tellHeldChange(notMade);
            return;
        }
    }
}

} // namespace

namespace {

// Whether dropping `locale` moves the editors away from a language that
// exists nowhere else: an addition not saved yet that they show. Its edits
// cannot be saved, since App Store Connect has no such language yet, and
// cannot be kept, since the language goes: they go with it.
// An addition made primary counts too: Discard drops it and its edits all
// the same.
bool dropsTheShownAddition(const AppLanguages &languages, const QString &locale)
{
    return languages.currentLanguage().locale == locale && languages.isPendingAddition(locale);
}

// Drops the edits made in the addition shown, then `change`, which drops the
// addition and moves the editors to a language that stays.
std::function<void()> withShownAdditionEdits(const std::weak_ptr<AppLanguages> &weak, std::function<void()> change)
{
    return [weak, change] {
        const std::shared_ptr<AppLanguages> languages = weak.lock();
        if (!languages)
            return;
        if (const AppStore::AppPtr app = languages->app())
            discardLanguageBoundChanges(languageBoundChanges(*app));
        change();
    };
}

// The edits the editors hold in `locale` when dropping it drops the addition
// they show; empty otherwise.
QString editsGoingWith(const AppLanguages &languages, const QString &locale)
{
    if (!dropsTheShownAddition(languages, locale))
        return {};
    const AppStore::AppPtr app = languages.app();
    if (!app)
        return {};
    QList<QPointer<vantro::TrackableEntity>> entities;
    for (vantro::TrackableEntity *entity : languageBoundChanges(*app))
        entities.append(entity);
    if (entities.isEmpty())
        return {};
    return QObject::tr("Your unsaved changes to %1 in %2 go with it.")
        .arg(namesOf(entities), localeDisplayName(locale));
}

} // namespace

QString editsDroppedWith(const AppLanguages &languages, const QString &locale)
{
    // The primary language is never removed, so its edits stay.
    if (languages.primaryLanguage.wrappedValue().locale == locale)
        return {};
    return editsGoingWith(languages, locale);
}

QString editsDiscardedWith(const AppLanguages &languages)
{
    // Discard drops an addition made primary like any other.
    return editsGoingWith(languages, languages.currentLanguage().locale);
}

QString notAddedBySave(const QString &locale)
{
    return QObject::tr("%1 was not added: it can be added once the save has ended.").arg(localeDisplayName(locale));
}

QString notMadePrimaryBySave(const QString &locale)
{
    return QObject::tr("%1 was not made the primary language: it can be made so once the save has ended.")
        .arg(localeDisplayName(locale));
}

bool addStoreLanguage(QAbstractButton *control, const std::shared_ptr<AppLanguages> &languages,
                      const QString &locale)
{
    if (!languages)
        return false;
    if (languages->addLanguage(locale))
        return true;
    if (languages->isSaveRunning()) {
        holdLanguageAddition(control, locale, true);
        tellHeldBySave(control, notAddedBySave(locale));
    }
    return false;
}

void setStorePrimaryLanguage(QWidget *parent, const std::shared_ptr<AppLanguages> &languages, const QString &locale)
{
    if (!languages || languages->setPrimaryLanguage(locale) || !languages->isSaveRunning())
        return;
    tellHeldBySave(parent, notMadePrimaryBySave(locale));
}

void switchStoreLanguage(QWidget *parent, const std::shared_ptr<AppLanguages> &languages, const QString &locale)
{
    if (!languages)
        return;
    // The language already shown: nothing to switch, nothing to reload.
    if (languages->currentLanguage().locale == locale)
        return;
    const std::weak_ptr<AppLanguages> weak = languages;
    changeShownLanguage(parent, languages, locale, [weak, locale] {
        if (const std::shared_ptr<AppLanguages> alive = weak.lock())
            alive->setCurrentLanguage(locale);
    }, HeldChange::switching);
}

void removeStoreLanguage(QWidget *parent, const std::shared_ptr<AppLanguages> &languages, const QString &locale)
{
    if (!languages)
        return;
    const std::weak_ptr<AppLanguages> weak = languages;
    const auto remove = [weak, locale] {
        if (const std::shared_ptr<AppLanguages> alive = weak.lock())
            alive->removeLanguage(locale);
    };
    // Only an addition taken back leaves the editors' language; a saved one
    // marked for removal stays shown until the removal is saved. The edits
    // made in that addition go with it: the removal's question said so. The
    // primary language is never removed, so its edits stay.
    if (!dropsTheShownAddition(*languages, locale) || languages->primaryLanguage.wrappedValue().locale == locale) {
        changeUnlessSaving(parent, weak, remove, HeldChange::removing);
        return;
    }
    changeUnlessSaving(parent, weak, withShownAdditionEdits(weak, remove), HeldChange::removing);
}

void discardLanguageChanges(QWidget *parent, const std::shared_ptr<AppLanguages> &languages)
{
    if (!languages)
        return;
    const std::weak_ptr<AppLanguages> weak = languages;
    const auto discard = [weak] {
        if (const std::shared_ptr<AppLanguages> alive = weak.lock())
            alive->discardChanges();
    };
    // Dropping the addition shown drops the edits made in it: the discard
    // question said so.
    if (!dropsTheShownAddition(*languages, languages->currentLanguage().locale)) {
        changeUnlessSaving(parent, weak, discard, HeldChange::discarding);
        return;
    }
    changeUnlessSaving(parent, weak, withShownAdditionEdits(weak, discard), HeldChange::discarding);
}

void holdLanguageActions(const QList<QToolButton *> &actions, bool held)
{
    for (QToolButton *action : actions) {
        if (!action)
            continue;
        action->setEnabled(!held);
        action->setToolTip(held ? QObject::tr("%1 once the save has ended").arg(action->accessibleName())
                                : action->accessibleName());
    }
}

void holdLanguageAddition(QAbstractButton *control, const QString &locale, bool held)
{
    control->setEnabled(!held);
    control->setToolTip(held ? QObject::tr("%1 can be added once the save has ended").arg(localeDisplayName(locale))
                             : QString());
}

} // namespace tessaro
