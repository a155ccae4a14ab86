#include "multi_key_app_store_connect_settings_entity.h"

#include "api_key_checker.h"

#include "secret_store.h"
#include "statistics_log.h"
#include "user_settings.h"

#include <QCoreApplication>

namespace tessaro {

// Keeps the entity alive for the length of one operation.
class MultiKeyAppStoreConnectSettingsEntity::Busy {
public:
    explicit Busy(MultiKeyAppStoreConnectSettingsEntity &entity)
        : m_entity(entity)
    {
        ++m_entity.m_busy;
    }
    ~Busy()
    {
        if (--m_entity.m_busy == 0 && m_entity.m_releaseWhenIdle)
            m_entity.deleteLater();
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    MultiKeyAppStoreConnectSettingsEntity &m_entity;
};

MultiKeyAppStoreConnectSettingsEntity::MultiKeyAppStoreConnectSettingsEntity(UserSettings &userSettings,
                                                                             APIKeyChecker &checker, QObject *parent)
    : vantro::TrackableEntity(parent)
    , m_entityId(QStringLiteral("appstore-connect-multikey-") +
                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_repository(std::make_unique<APIKeyProfileRepository>(userSettings, checker))
    , m_settings(userSettings)
{
    loadProfiles();
    // Checks that end elsewhere (a key form) and other screens change the
    // stored list too; the list here follows it.
    connect(&m_settings, &UserSettings::apiKeyProfilesChanged, this,
            &MultiKeyAppStoreConnectSettingsEntity::loadProfiles);
    if (const auto failure = m_settings.profilesReadFailure())
        m_lastError = tr("The stored API keys could not be read from the keychain: %1").arg(*failure);
    else
        m_lastError = undecodedProfilesNotice(m_settings);
    // An answer to requests signed with a stored key may change what the
    // screen shows of it.
    connect(&m_settings, &UserSettings::workingKeysChanged, this,
            &MultiKeyAppStoreConnectSettingsEntity::validationStateChanged);
    connect(&m_settings, &UserSettings::profilesBackupChanged, this, [this] {
        if (const std::optional<QString> notice = undecodedProfilesNotice(m_settings)) {
            m_lastError = notice;
            emit errorOccurred(*notice);
            emit changed();
        }
    });
}

MultiKeyAppStoreConnectSettingsEntity::~MultiKeyAppStoreConnectSettingsEntity() = default;

void MultiKeyAppStoreConnectSettingsEntity::releaseWhenIdle()
{
    setParent(nullptr);
    m_releaseWhenIdle = true;
    if (m_busy == 0)
        deleteLater();
}

QString MultiKeyAppStoreConnectSettingsEntity::entityName() const
{
    return tr("App Store Connect Multi-Key Settings");
}

std::optional<APIKeyProfile> MultiKeyAppStoreConnectSettingsEntity::profile(const QUuid &id) const
{
    for (const APIKeyProfile &p : m_profiles) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}

std::optional<APIKeyProfile> MultiKeyAppStoreConnectSettingsEntity::activeProfile() const
{
    return profiles::profileInUse(m_settings.apiKeyProfiles());
}

void MultiKeyAppStoreConnectSettingsEntity::loadProfiles()
{
    m_profiles = m_settings.apiKeyProfiles();
    emit profilesChanged();
    emit changed();
}

std::optional<QString> MultiKeyAppStoreConnectSettingsEntity::validationError(const QUuid &profileId) const
{
    const auto it = m_validationErrors.constFind(profileId);
    if (it == m_validationErrors.cend())
        return std::nullopt;
    return it->message;
}

MultiKeyAppStoreConnectSettingsEntity::KeyStanding
MultiKeyAppStoreConnectSettingsEntity::standing(const APIKeyProfile &stored) const
{
    KeyStanding standing;
    standing.key = stored;
    const std::optional<APIKeyProfile> inUse = activeProfile();
    standing.inUse = inUse && inUse->id == stored.id;
    standing.checking = isValidating(stored.id);
    // When the key was last judged, and by whom: the stored check first.
    std::optional<QDateTime> judgedAt = stored.lastValidated;
    std::optional<QDateTime> unjudgedAt;
    if (const std::optional<UserSettings::KeyAnswer> answer = m_settings.keyAnswer(stored);
        answer && (!judgedAt || *judgedAt <= answer->at)) {
        if (answer->judged) {
            if (!answer->accepted)
                standing.checkPassedBefore = answer->afterPassedCheck;
            standing.key.isValid = answer->accepted;
            // A load that worked shows the key works, but verifies nothing:
            // only a check that passed has a time to show as "verified".
            if (!answer->accepted)
                standing.key.lastValidated = answer->at;
            else if (!stored.isValid)
                standing.key.lastValidated.reset();
            judgedAt = answer->at;
            if (!answer->accepted && !answer->detail.isEmpty())
                standing.failure = answer->detail;
            standing.failureUnjudged = false;
        } else {
            standing.unjudged = answer->detail;
            standing.failure = answer->detail;
            standing.failureUnjudged = true;
            unjudgedAt = answer->at;
        }
    }
    // A failed check here ended after the judgement it recorded (if it
    // recorded one); one older than the newest judgement is outdated.
    const auto failure = m_validationErrors.constFind(stored.id);
    if (failure != m_validationErrors.cend() && (!judgedAt || failure->at >= *judgedAt)) {
        standing.failure = failure->message;
        standing.failureUnjudged = !failure->judged;
        if (!failure->judged) {
            standing.unjudged = failure->message;
            unjudgedAt = failure->at;
        } else if (!unjudgedAt || failure->at >= *unjudgedAt) {
            standing.unjudged.reset();
        }
    }
    if (standing.unjudged)
        standing.unjudgedAt = unjudgedAt;
    return standing;
}

APIKeyProfileList MultiKeyAppStoreConnectSettingsEntity::successorCandidates(const QUuid &removedId) const
{
    APIKeyProfileList others;
    for (const APIKeyProfile &stored : m_profiles) {
        if (stored.id != removedId)
            others.append(stored);
    }
    return others;
}

std::optional<APIKeyProfile> MultiKeyAppStoreConnectSettingsEntity::successorOf(const QUuid &profileId) const
{
    const std::optional<APIKeyProfile> active = activeProfile();
    if (!active || active->id != profileId)
        return std::nullopt;
    const APIKeyProfileList candidates = successorCandidates(profileId);
    if (candidates.isEmpty())
        return std::nullopt;
    return candidates.first();
}

void MultiKeyAppStoreConnectSettingsEntity::clearValidationError(const QUuid &profileId)
{
    if (m_validationErrors.remove(profileId))
        emit validationStateChanged();
}

void MultiKeyAppStoreConnectSettingsEntity::clearLastError()
{
    if (!m_lastError)
        return;
    m_lastError.reset();
    emit changed();
}

void MultiKeyAppStoreConnectSettingsEntity::report(const QString &message)
{
    qCCritical(lcStatistics).noquote() << "❌ API key settings:" << message;
    m_lastError = message;
    emit errorOccurred(message);
    emit changed();
}

QCoro::Task<std::optional<QUuid>> MultiKeyAppStoreConnectSettingsEntity::addProfile(APIKeyProfile profile)
{
    const Busy busy(*this);
    std::optional<QUuid> stored;
    try {
        stored = co_await m_repository->addProfile(std::move(profile));
    } catch (const SecretStoreError &error) {
        report(tr("The API key could not be saved: %1").arg(QString::fromUtf8(error.what())));
    }
    loadProfiles();
    co_return stored;
}

QCoro::Task<bool> MultiKeyAppStoreConnectSettingsEntity::updateProfile(APIKeyProfile profile)
{
    const Busy busy(*this);
    bool stored = false;
    try {
        const std::optional<APIKeyProfile> before = profile.id.isNull() ? std::nullopt : this->profile(profile.id);
        // Which key is active is decided by activation alone; a form opened
        // before another key was activated must not undo that.
        if (before)
            profile.isActive = before->isActive;
        co_await m_repository->updateProfile(profile);
        const std::optional<APIKeyProfile> active = activeProfile();
        // The single-key items mirror the active key; an edited active key
        // must not leave its old values there.
        if (active && active->id == profile.id && before &&
            (before->keyID != active->keyID || before->issuerID != active->issuerID ||
             before->privateKey != active->privateKey))
            co_await m_repository->setActiveProfile(profile.id);
        stored = true;
    } catch (const SecretStoreError &error) {
        report(tr("The API key could not be saved: %1").arg(QString::fromUtf8(error.what())));
    }
    loadProfiles();
    co_return stored;
}

QCoro::Task<bool> MultiKeyAppStoreConnectSettingsEntity::deleteProfile(QUuid id)
{
    const Busy busy(*this);
    bool removed = false;
    try {
        const std::optional<APIKeyProfile> active = activeProfile();
        co_await m_repository->removeProfile(id);
        removed = true;
        // Left in place, the deleted key would live on as the single stored
        // key and come back by migration once the list is empty.
        if (active && active->id == id)
            co_await m_settings.clearLegacyCredentials();
    } catch (const SecretStoreError &error) {
        report(tr("The API key could not be removed: %1").arg(QString::fromUtf8(error.what())));
    }
    loadProfiles();
    if (removed) {
        m_isValidatingProfile.remove(id);
        m_validationErrors.remove(id);
        emit validationStateChanged();
    }
    co_return removed;
}

QCoro::Task<MultiKeyAppStoreConnectSettingsEntity::RemovalOutcome>
MultiKeyAppStoreConnectSettingsEntity::removeProfile(APIKeyProfile profile)
{
    const Busy busy(*this);
    RemovalOutcome outcome;
    m_settings.setKeyNotice(QString());
    const std::optional<APIKeyProfile> active = activeProfile();
    const bool wasActive = active && active->id == profile.id;
    const APIKeyProfileList others = successorCandidates(profile.id);
    if (!wasActive || others.isEmpty()) {
        outcome.removed = co_await deleteProfile(profile.id);
        co_return outcome;
    }

    // Only a key the service refused is passed over. A check that judged
    // nothing (offline, a failing or busy service) says nothing against the
    // key, and passing over every key for it would leave none active. The
    // successor is made active before the old key goes, so the application
    // moves from one key to the next without a moment of none.
    std::optional<QString> keychainReason;
    std::optional<APIKeyProfile> failedCandidate;
    for (const APIKeyProfile &candidate : std::as_const(others)) {
        m_isValidatingProfile[candidate.id] = true;
        m_validationErrors.remove(candidate.id);
        emit validationStateChanged();
        const KeyCheckResult result = co_await m_repository->validateProfile(candidate);
        finishCheck(candidate.id, result);
        if (!result.success && result.judged)
            continue;
        try {
            co_await m_repository->setActiveProfile(candidate.id);
            outcome.activatedId = candidate.id;
            if (!result.success)
                outcome.uncheckedReason = result.message;
        } catch (const SecretStoreError &error) {
            keychainReason = QString::fromUtf8(error.what());
            failedCandidate = candidate;
            report(tr("The API key could not be activated: %1").arg(*keychainReason));
        }
        break;
    }
    if (keychainReason) {
        // The successor could not be made active: the removed key stays, and
        // stays active, so the application keeps a working key and nothing
        // is lost. A write that got halfway may have moved the active mark.
        loadProfiles();
        const std::optional<APIKeyProfile> nowActive = activeProfile();
        if (!nowActive || nowActive->id != profile.id) {
            try {
                co_await m_repository->setActiveProfile(profile.id);
            } catch (const SecretStoreError &error) {
                report(tr("The API key could not be activated: %1").arg(QString::fromUtf8(error.what())));
            }
            loadProfiles();
        }
        // Told from what the keychain holds now: putting the old key back can
        // fail too, or the halfway write can have left another key active.
        const std::optional<APIKeyProfile> activeAfter = activeProfile();
        if (activeAfter && activeAfter->id == profile.id)
            outcome.notice = tr("\"%1\" was not removed and is still the active key: the keychain could not make "
                                "\"%2\" active (%3).")
                                 .arg(profile.name, failedCandidate->name, *keychainReason);
        else if (activeAfter)
            outcome.notice = tr("\"%1\" was not removed, but \"%2\" is now the active key: the keychain could "
                                "not make \"%3\" active or \"%1\" active again (%4).")
                                 .arg(profile.name, activeAfter->name, failedCandidate->name, *keychainReason);
        else
            outcome.notice = tr("\"%1\" was not removed, but no key is active: the keychain could not make \"%2\" "
                                "active or \"%1\" active again (%3). Activate a key to connect to App Store Connect "
                                "again.")
                                 .arg(profile.name, failedCandidate->name, *keychainReason);
        m_settings.setKeyNotice(*outcome.notice);
        co_return outcome;
    }
    outcome.removed = co_await deleteProfile(profile.id);
    loadProfiles();
    if (!outcome.removed)
        co_return outcome;
    const std::optional<APIKeyProfile> activated =
        outcome.activatedId ? this->profile(*outcome.activatedId) : std::nullopt;
    // Told from the key in use now, as the status card and the list show it:
    // the one key left is in use even when no check made it active.
    const std::optional<APIKeyProfile> inUse = activeProfile();
    QStringList notice;
    if (!activated && inUse)
        notice << tr("App Store Connect refused \"%1\", but as the one key left it is now the active key. Verify "
                     "it again, or add a key App Store Connect accepts.")
                      .arg(inUse->name);
    else if (!activated)
        notice << tr("App Store Connect refused every other API key, so no key is active. Verify a key and "
                     "activate it to connect to App Store Connect again.");
    // The removal question named the first key to try; say so when another one took over.
    else if (activated->id != others.first().id)
        notice << tr("App Store Connect refused \"%1\"; \"%2\" is now the active key.")
                      .arg(others.first().name, activated->name);
    else
        notice << tr("\"%1\" is now the active key.").arg(activated->name);
    // The check's line starts with words of its own kind ("The key could not
    // be checked: …"); told after the key's name, only its sentence reads once.
    if (activated && outcome.uncheckedReason)
        notice << tr("It is not verified: %1").arg(failedKeyCheckWords(*outcome.uncheckedReason).sentence);
    if (!notice.isEmpty())
        outcome.notice = notice.join(u' ');
    m_settings.setKeyNotice(outcome.notice.value_or(QString()));
    co_return outcome;
}

void MultiKeyAppStoreConnectSettingsEntity::finishCheck(const QUuid &id, const KeyCheckResult &result)
{
    m_isValidatingProfile[id] = false;
    if (!result.success && result.message)
        m_validationErrors[id] = {*result.message, QDateTime::currentDateTimeUtc(), result.judged};
    emit validationStateChanged();
    loadProfiles();
}

QCoro::Task<void> MultiKeyAppStoreConnectSettingsEntity::validateProfile(QUuid id)
{
    const Busy busy(*this);
    if (!profile(id))
        co_return;
    m_isValidatingProfile[id] = true;
    m_validationErrors.remove(id);
    emit validationStateChanged();
    const KeyCheckResult result = co_await m_repository->validateProfile(id);
    // A key made active by hand outdates what a removal told of the active key.
    if (result.success)
        m_settings.setKeyNotice(QString());
    finishCheck(id, result);
}

QCoro::Task<void> MultiKeyAppStoreConnectSettingsEntity::validateProfileValue(APIKeyProfile profile)
{
    const Busy busy(*this);
    const QUuid id = profile.id;
    m_isValidatingProfile[id] = true;
    m_validationErrors.remove(id);
    emit validationStateChanged();
    const KeyCheckResult result = co_await m_repository->validateProfile(std::move(profile));
    finishCheck(id, result);
}

QCoro::Task<bool> MultiKeyAppStoreConnectSettingsEntity::clearAllProfiles()
{
    const Busy busy(*this);
    bool cleared = false;
    try {
        co_await m_repository->clearAllProfiles();
        cleared = true;
    } catch (const SecretStoreError &error) {
        report(tr("The API keys could not be removed: %1").arg(QString::fromUtf8(error.what())));
    }
    loadProfiles();
    m_isValidatingProfile.clear();
    m_validationErrors.clear();
    emit validationStateChanged();
    co_return cleared;
}

QCoro::Task<void> MultiKeyAppStoreConnectSettingsEntity::saveChanges()
{
    co_return;
}

QCoro::Task<void> MultiKeyAppStoreConnectSettingsEntity::willSave()
{
    co_return;
}

QCoro::Task<void> MultiKeyAppStoreConnectSettingsEntity::didSave()
{
    co_return;
}

} // namespace tessaro
