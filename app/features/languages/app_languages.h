#pragma once

#include "api_resource.h"
#include "app_language.h"
#include "app_store_app.h"
#include "trackable_entity.h"
#include "tracked_save.h"
#include "tracked.h"
#include "unified_change_tracker.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <memory>

namespace tessaro {

class AvailableLanguageService;

// A save of the languages that stopped part way. Names the change that
// failed; the changes before it are on App Store Connect and no longer
// pending, so saving again sends only what is left.
class LanguageSaveError : public std::exception {
public:
    LanguageSaveError(QString failedChange, QString reason);
    // The change's request got no answer in time; `reason` says what is known
    // of it since, as a whole sentence.
    static LanguageSaveError unanswered(QString failedChange, QString reason);

    // Adds that the later changes of the same save were not sent.
    void noteNotTried(const QStringList &changes);
    // Puts first what the same save stored before this change stopped it,
    // one sentence each: those are on App Store Connect.
    void noteDone(const QStringList &done);
    bool partlySaved() const { return !m_done.isEmpty(); }

    QString failedChange() const { return m_failedChange; }
    QString reason() const { return m_reason; }
    bool timedOut() const { return m_timedOut; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_failedChange;
    QString m_reason;
    bool m_timedOut = false;
    QString m_done;
    QByteArray m_what;
};

// The store languages of one app version: which locales it has, the app's
// primary language, the language the editors show, and the additions and
// removals not saved yet. Not registered with the screen's tracker: the
// language sheet's own pending-changes bar saves and discards it. Every save
// of it holds that tracker all the same, so one save runs at a time and each
// way out, switch and sheet sees it.
class AppLanguages final : public vantro::TrackableEntity {
    Q_OBJECT
public:
    static constexpr int maximumLanguages = 50;
    static constexpr int maximumPendingAdditions = 10;

    explicit AppLanguages(const AppStore::AppLanguagesSeed &seed, QObject *parent = nullptr);

    // For looking at the language views without an app: "en-US" alone, over
    // the in-memory sample service. One instance while anyone holds it.
    static std::shared_ptr<AppLanguages> sample();

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return tr("App Languages"); }
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    // Additions, then the primary language, then removals, one request at a
    // time. Each finished step is kept as saved at once, so a failed save
    // leaves only the unfinished changes pending.
    QCoro::Task<void> saveChanges() override;
    // Drops pending additions, removals and the primary change.
    void discardChanges() override;

    // Refused calls change nothing and log why; each says whether it was
    // taken. While a save runs every one is refused (the save decides what
    // the languages become), and the control that asked must not look as if
    // it had changed them.
    bool addLanguage(const QString &locale);
    bool removeLanguage(const QString &locale);
    bool setPrimaryLanguage(const QString &locale);
    // Not a pending change: sets the app info's current locale at once, which
    // makes the store-text editors reload.
    void setCurrentLanguage(const QString &locale);

    AppLanguage currentLanguage() const { return m_currentLanguage; }
    // The language whose texts a language added now starts with: the primary
    // language chosen, unless that is an addition not saved yet itself, which
    // has none to give; then the primary language saved before.
    QString copySource() const;
    // The tracker the language-bound editors of this app version are
    // registered with: saving before a switch goes through it, as the
    // editors' own Save does. None for the sample.
    void setEditorsTracker(const std::shared_ptr<vantro::UnifiedChangeTracker> &tracker);
    std::shared_ptr<vantro::UnifiedChangeTracker> editorsTracker() const { return m_editorsTracker.lock(); }
    // The languages' part of a save of the editors (kit::saveTrackedChanges()
    // runs it first, within its hold on the editors' tracker): sends them and
    // tells how that ended as every save does; none when it went through.
    static QCoro::Task<std::optional<kit::SaveOutcome>> saveStep(std::shared_ptr<AppLanguages> languages);
    // That part as the editors' saver runs it first: the step, its name, and
    // what a save that went through tells with it (unkeptCopiesWarning()).
    static kit::TrackerSaver::Leading leadingSave(std::shared_ptr<AppLanguages> languages);
    // The languages alone, as the sheet's Save saves them: through the
    // editors' one save road, under this entity's name, refused while another
    // save of the editors or the languages runs. Without a tracker (the
    // sample) the step runs by itself.
    static QCoro::Task<kit::SaveOutcome> saveAlone(std::shared_ptr<AppLanguages> languages);
    // Whether a save of the editors or of the languages runs now: the
    // languages then take no change, removal or discard.
    bool isSaveRunning() const;
    // Whether the languages themselves are being sent now.
    bool isSendingLanguages() const { return m_saving; }
    // The change the running save of the languages is sending, with where
    // it stands among them ("Adding français (France)… 1 of 3"); empty while
    // none is sent.
    QString sendingStep() const { return m_sendingStep; }
    // The language the editors move to once the running save has gone
    // through ("Save and Switch"); none when no switch waits for it.
    std::optional<QString> switchAfterSave() const { return m_switchAfterSave; }
    void setSwitchAfterSave(const std::optional<QString> &locale);
    // After a save that added languages, where the local settings could not
    // keep which language their texts were copied from: says so, for the
    // next start no longer marks those texts as a copy; likewise for the
    // languages removed whose mark the settings could not drop. Empty
    // otherwise, and again once the next save starts. Wherever a save of
    // the languages is told as saved, this is told with it.
    QString unkeptCopiesWarning() const;
    static QString unkeptCopiesWarningFor(const QStringList &added, const QStringList &removed = {});
    bool isMarkedForRemoval(const QString &locale) const;
    bool isPendingAddition(const QString &locale) const;
    // An addition whose store texts are on App Store Connect while its app
    // information got no answer and is not seen yet.
    bool isHalfAdded(const QString &locale) const;
    // A half-added language the running save is finishing now: its store
    // texts were just seen on App Store Connect, the rest is on its way.
    bool isBeingFinished(const QString &locale) const;
    QList<AppLanguage> activeLanguages() const;
    bool canRemove(const AppLanguage &language) const;
    QList<AppLanguage> removableLanguages() const;
    std::optional<QString> appInfoLocalizationId(const QString &locale) const;
    // A language of the version with store texts that App Store Connect
    // holds no app information for; never a pending addition.
    bool lacksAppInformation(const QString &locale) const;
    std::optional<QString> appStoreVersionLocalizationId(const QString &locale) const;

    QString appStoreVersionId() const { return m_appStoreVersionId; }
    QString appId() const { return m_appId; }
    // The app model whose current locale this entity sets; null once it is gone.
    AppStore::AppPtr app() const { return m_app.lock(); }
    QString appInfoId() const { return m_appInfoId; }
    // The localizations of this entity's app info and version, as the app
    // model holds them: the one place they are kept.
    QList<ApiResource> appInfoLocalizations() const;
    QList<ApiResource> appStoreLocalizations() const;

    vantro::Tracked<QList<AppLanguage>> availableLanguages;
    vantro::Tracked<AppLanguage> primaryLanguage;
    vantro::Tracked<QSet<QString>> pendingAdditions;
    vantro::Tracked<QSet<QString>> pendingRemovals;

signals:
    void currentLanguageChanged();
    // isSaveRunning(), isSendingLanguages() or sendingStep() may have changed.
    void saveStateChanged();

private:
    static LanguageSaveError anotherSaveRuns();
    // Whether a change asked for now must wait for the running save; logs
    // the refusal of `change`.
    bool refusedDuringSave(const QString &change) const;
    enum class Localization { version, appInfo };
    // The localization of `locale` as App Store Connect holds it now, read
    // when a request of `change` got no answer. Throws `undecided`, keeping
    // the change pending, when that cannot be read. `creating`: the request
    // made the app information, which the name's save would make too.
    QCoro::Task<std::optional<ApiResource>> heldLocalization(Localization which, QString locale, QString change,
                                                             QString undecided, bool creating = false);
    QCoro::Task<void> addOnServer(QString locale);
    // Returns once App Store Connect no longer holds the localization.
    QCoro::Task<void> deleteOnServer(Localization which, QString id, QString locale);
    QCoro::Task<void> removeOnServer(QString locale);
    QCoro::Task<void> sendPrimaryLanguage();
    LocalizationContent contentForNewLanguage() const;
    void setCurrent(const AppLanguage &language);
    // Whether the languages differ from the saved ones, in any order.
    bool languagesChanged() const;

    QString m_entityId;
    QString m_appStoreVersionId;
    QString m_appId;
    QString m_appInfoId;
    std::shared_ptr<AvailableLanguageService> m_languageService;
    void followShownLanguage();

    // Writes a localization made, found or gone into the app model, for
    // this entity's version and app info only.
    void keepVersionLocalization(const QString &locale, const ApiResource &localization);
    void keepAppInfoLocalization(const QString &locale, const ApiResource &localization);
    // False where the settings could not drop the mark of a copy.
    [[nodiscard]] bool forgetLocalization(Localization which, const QString &locale);
    // The version's localization and, where `appInfo`, the app info's, gone
    // in one write of the marks.
    [[nodiscard]] bool forgetLocalizations(const QString &locale, bool version, bool appInfo);
    void keptCopyOfRemoved(const QString &locale);

    // A model of its own when the seed came without an app.
    AppStore::AppPtr m_ownApp;
    std::weak_ptr<AppStore::App> m_app;
    std::weak_ptr<vantro::UnifiedChangeTracker> m_editorsTracker;
    QMetaObject::Connection m_editorsSubmitting;
    AppLanguage m_currentLanguage;
    bool m_saving = false;
    QString m_sendingStep;
    // The language whose addition the running save sends now.
    QString m_sendingLocale;
    std::optional<QString> m_switchAfterSave;
    // Locales whose last request got no answer and was not read back since.
    QSet<QString> m_unconfirmed;
    // Additions saved whose copy's source the settings did not keep.
    QStringList m_unkeptCopies;
    // Removals saved whose mark of a copy the settings could not drop.
    QStringList m_keptCopiesOfRemoved;
};

// Locales App Store Connect accepts for store texts, in the order the
// language sheet lists them before sorting.
const QStringList &allStoreLocales();

} // namespace tessaro
