#pragma once

#include "api_key_profile.h"
#include "api_key_profile_repository.h"
#include "trackable_entity.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tessaro {

class APIKeyChecker;
class UserSettings;

// The state behind the multi-key settings screen: the stored profiles as the
// screen lists them and the per-profile state of key checks. It holds no
// pending edits: every change goes straight through the repository to
// UserSettings, after which the list is reloaded, so it never has unsaved
// changes and its save does nothing.
//
// Operations never throw. A keychain failure is kept as `lastError()` and
// announced with errorOccurred(); the operation then reports false.
class MultiKeyAppStoreConnectSettingsEntity final : public vantro::TrackableEntity {
    Q_OBJECT
public:
    // What a removal did about the active key.
    struct RemovalOutcome {
        bool removed = false;
        // The key that became active in place of the removed one.
        std::optional<QUuid> activatedId;
        // What to tell about the active key afterwards, when the removed key
        // was active: why none is, or which other key is and how it stands.
        // Also left as the settings' key notice.
        std::optional<QString> notice;
        // Set when the activated key could not be checked (no connection, a
        // failing service): why not.
        std::optional<QString> uncheckedReason;
    };

    // Builds its own repository over the given settings and key checker, both
    // of which must outlive it.
    MultiKeyAppStoreConnectSettingsEntity(UserSettings &userSettings, APIKeyChecker &checker,
                                          QObject *parent = nullptr);
    ~MultiKeyAppStoreConnectSettingsEntity() override;

    APIKeyProfileRepository &repository() const { return *m_repository; }
    // For an owner going away while operations may still run: the entity
    // deletes itself once the last one has ended (at once when none runs).
    void releaseWhenIdle();
    bool isBusy() const { return m_busy > 0; }
    const APIKeyProfileList &profiles() const { return m_profiles; }
    std::optional<APIKeyProfile> profile(const QUuid &id) const;
    // The key the application connects with: the first active profile, or
    // the only stored one.
    std::optional<APIKeyProfile> activeProfile() const;
    bool hasProfiles() const { return !m_profiles.isEmpty(); }
    bool hasActiveProfile() const { return activeProfile().has_value(); }

    void loadProfiles();
    // Return whether the change was stored. addProfile() gives the id of the
    // stored profile (an equal key already stored keeps its own id).
    QCoro::Task<std::optional<QUuid>> addProfile(APIKeyProfile profile);
    // Also refreshes the single-key items when the active key changed.
    QCoro::Task<bool> updateProfile(APIKeyProfile profile);
    // Removing the active key also removes the single-key items, so nothing
    // can bring the deleted key back.
    QCoro::Task<bool> deleteProfile(QUuid id);
    // deleteProfile(), and when the removed key was the active one, the first
    // remaining key the service does not refuse becomes active: one whose
    // check passed, or could not be made.
    QCoro::Task<RemovalOutcome> removeProfile(APIKeyProfile profile);
    // Checks the stored key; on success it becomes the only active one.
    QCoro::Task<void> validateProfile(QUuid id);
    // Checks the given key value without activating it.
    QCoro::Task<void> validateProfileValue(APIKeyProfile profile);
    QCoro::Task<bool> clearAllProfiles();

    // What the screen shows of a key's standing with the service. Three words
    // may speak for a key: its stored check, a check run here that judged
    // nothing (no connection), and the service's answer to the requests the
    // application signed with this very key in this run (loading the apps).
    // The newest decides, for the status card, the list and the details alike.
    struct KeyStanding {
        // The stored key with `isValid` of the newest judgement, and
        // `lastValidated` of the newest check: a load that worked verifies nothing.
        APIKeyProfile key;
        // Why the newest word on the key was no, when it came with a reason.
        std::optional<QString> failure;
        // Set when the newest word is that the service could not judge the
        // key (no connection, a failing or busy service), and why: the key
        // is then not shown as working, nor as refused.
        std::optional<QString> unjudged;
        // When that word came.
        std::optional<QDateTime> unjudgedAt;
        // Whether `failure` is that word that the key went unjudged, rather than a verdict.
        bool failureUnjudged = false;
        // Whether the application connects with this key (activeProfile()).
        bool inUse = false;
        // When a check of the key passed that overruled a refusal, where the
        // service then refused the requests signed with it again (loading
        // the apps): both are true, and the screen tells both.
        std::optional<QDateTime> checkPassedBefore;
        // Whether a check of the key runs now, wherever it was started.
        bool checking = false;
    };
    KeyStanding standing(const APIKeyProfile &stored) const;

    // The key the removal of `profile` tries first as the new active key: the
    // next one in stored order. Nothing when `profile` is not the active key
    // or no other key is stored.
    std::optional<APIKeyProfile> successorOf(const QUuid &profileId) const;

    bool isValidating(const QUuid &profileId) const { return m_isValidatingProfile.value(profileId, false); }
    bool hasValidationEntry(const QUuid &profileId) const { return m_isValidatingProfile.contains(profileId); }
    std::optional<QString> validationError(const QUuid &profileId) const;
    void clearValidationError(const QUuid &profileId);

    // The last keychain failure of an operation of this entity, if any.
    const std::optional<QString> &lastError() const { return m_lastError; }
    void clearLastError();

    QString entityId() const override { return m_entityId; }
    QString entityName() const override;
    bool hasUnsavedChanges() const override { return false; }
    QString changeDescription() const override { return QStringLiteral("no changes"); }
    vantro::ValidationResult validationResult() const override { return vantro::ValidationResult::valid(); }
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override { loadProfiles(); }
    QCoro::Task<void> willSave() override;
    QCoro::Task<void> didSave() override;

signals:
    void profilesChanged();
    void validationStateChanged();
    void errorOccurred(const QString &message);

private:
    void report(const QString &message);
    // The keys a removal of the active key tries, in the order it tries them.
    APIKeyProfileList successorCandidates(const QUuid &removedId) const;
    void finishCheck(const QUuid &id, const KeyCheckResult &result);
    class Busy;

    const QString m_entityId;
    std::unique_ptr<APIKeyProfileRepository> m_repository;
    UserSettings &m_settings;
    APIKeyProfileList m_profiles;
    QHash<QUuid, bool> m_isValidatingProfile;
    struct CheckFailure {
        QString message;
        QDateTime at;
        bool judged = true;
    };
    QHash<QUuid, CheckFailure> m_validationErrors;
    std::optional<QString> m_lastError;
    int m_busy = 0;
    bool m_releaseWhenIdle = false;
};

} // namespace tessaro
