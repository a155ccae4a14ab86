/*
 * Turns the stored API key profiles into a connection to App Store Connect and keeps the app list
 * in step with it. handleAppear() and the settings signals lead to connectWith(), which notes the
 * credentials, evaluates them and passes the status to initializeServices(); that replaces both
 * services and starts loadApps(). A load is a coroutine that can outlast the connection it began
 * under, so m_generation decides whether its result still counts. What a load learns about the key
 * goes back to the settings through recordKeyAnswer(). The settings signals are ignored until a
 * first evaluation has set m_evaluated.
 */
#include "tessaro_app.h"

#include "app_list_status.h"
#include "app_release_service.h"
#include "application_service.h"
#include "application_state.h"
#include "asc_error.h"
#include "asc_request_provider.h"
#include "asc_token_issuer.h"
#include "private_key_text.h"
#include "service_errors.h"
#include "statistics_log.h"
#include "user_settings.h"

#include <QPointer>

#include <algorithm>

namespace tessaro {

namespace {

// Adds only logging to profileInUse(). connectionKeyOf() asks the same function, so the key noted
// as connected and the profile a provider is built from are the same one for a given list.
std::optional<APIKeyProfile> chooseProfile(const APIKeyProfileList &profiles)
{
    std::optional<APIKeyProfile> chosen = profiles::profileInUse(profiles);
    if (chosen && chosen->isActive)
        qCInfo(lcStatistics).noquote() << QStringLiteral("Using active profile: %1").arg(chosen->name);
    else if (chosen)
        qCInfo(lcStatistics).noquote()
            << QStringLiteral("No active profile, using single profile: %1").arg(chosen->name);
    else
        qCInfo(lcStatistics).noquote()
            << QStringLiteral("No profile available, profiles count: %1").arg(profiles.size());
    return chosen;
}

} // namespace

TessaroApp::TessaroApp(UserSettings &userSettings, ConnectionFactories factories, QObject *parent)
    : QObject(parent)
    , m_userSettings(userSettings)
    , m_factories(std::move(factories))
    , m_appState(std::make_shared<ApplicationState>())
    , m_listStatus(new AppListStatus(this))
{
    // Nothing is evaluated here; the first connection waits for handleAppear().
    QObject::connect(&m_userSettings, &UserSettings::activeProfileIdChanged, this,
                     &TessaroApp::handleActiveProfileChange);
    QObject::connect(&m_userSettings, &UserSettings::apiKeyProfilesChanged, this, &TessaroApp::handleProfilesChange);
    QObject::connect(m_listStatus, &AppListStatus::retryRequested, this, &TessaroApp::reloadApps);
}

TessaroApp::~TessaroApp() = default;

AppConnectionStatus TessaroApp::evaluateConnectionStatus(const APIKeyProfileList &profiles,
                                                         const ConnectionFactories &factories)
{
    const std::optional<APIKeyProfile> profile = chooseProfile(profiles);
    // A profile with fields still missing counts as not signed in, not as a bad key, so it gives
    // no error text.
    if (!profile || !profile->isComplete()) {
        qCInfo(lcStatistics).noquote() << "Profile not configured or missing, returning unauthenticated";
        return AppConnectionStatus::unauthenticated();
    }
    // The stored verdict is logged and decides nothing: a profile with isValid false still goes on
    // to get a provider.
    const QString lastValidated =
        profile->lastValidated ? profile->lastValidated->toString(Qt::ISODate) : QStringLiteral("never");
    qCInfo(lcStatistics).noquote() << QStringLiteral("Profile '%1' validation status: isValid=%2, lastValidated=%3")
                                          .arg(profile->name,
                                               profile->isValid ? QStringLiteral("true") : QStringLiteral("false"),
                                               lastValidated);

    qCInfo(lcStatistics).noquote() << QStringLiteral("Creating API configuration for profile: %1").arg(profile->name);
    ApiConfiguration configuration;
    configuration.issuerId = profile->issuerID;
    configuration.keyId = profile->keyID;
    configuration.privateKey = normalizedPrivateKey(profile->privateKey);
    configuration.tokenLifetimeSeconds = kTokenLifetimeSeconds;
    // An exception while the executor or provider is built becomes an invalid status carrying its
    // text, so callers handle a value.
    try {
        auto executor = factories.makeExecutor ? factories.makeExecutor() : nullptr;
        auto provider = std::make_shared<AscRequestProvider>(
            configuration, std::move(executor),
            factories.baseUrl.isEmpty() ? AscRequestProvider::defaultBaseUrl() : factories.baseUrl);
        qCInfo(lcStatistics).noquote()
            << QStringLiteral("Successfully created API provider for profile: %1").arg(profile->name);
        return AppConnectionStatus::authenticated(std::move(provider));
    } catch (const SigningLibraryUnavailable &error) {
        // Without the signing library the key was not judged at all, so this case stays apart from
        // the general one below.
        const QString description = QString::fromUtf8(error.what());
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("Could not check the key of profile %1: %2").arg(profile->name, description);
        return AppConnectionStatus::invalid(description, false);
    } catch (const std::exception &error) {
        const QString description = QString::fromUtf8(error.what());
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("Failed to create API provider for profile %1: %2").arg(profile->name, description);
        return AppConnectionStatus::invalid(description);
    }
}

AppConnectionStatus TessaroApp::evaluateConnectionStatus() const
{
    return evaluateConnectionStatus(m_userSettings.apiKeyProfiles(), m_factories);
}

void TessaroApp::handleAppear()
{
    qCInfo(lcStatistics).noquote() << "TessaroApp appeared, evaluating app connection status";
    connectWith(m_userSettings.apiKeyProfiles());
}

void TessaroApp::handleActiveProfileChange()
{
    // Before the window appears the stored keys may still be arriving from the
    // keychain; the first evaluation happens on appearance, with all of them.
    if (!m_evaluated)
        return;
    qCInfo(lcStatistics).noquote() << "Active API key profile changed, re-evaluating app connection status";
    connectWith(m_userSettings.apiKeyProfiles());
}

void TessaroApp::connectWith(const APIKeyProfileList &profiles)
{
    // Key and status come from the same list, and the key is set first because the load started
    // below later reports against it. It is noted even if the profile is incomplete: when the
    // missing private key is filled in, handleProfilesChange() finds a difference and reconnects.
    m_connectedKey = connectionKeyOf(profiles);
    m_appStatus = evaluateConnectionStatus(profiles, m_factories);
    initializeServices(m_appStatus);
}

std::optional<TessaroApp::ConnectionKey> TessaroApp::connectionKeyOf(const APIKeyProfileList &profiles)
{
    const std::optional<APIKeyProfile> chosen = profiles::profileInUse(profiles);
    if (!chosen)
        return std::nullopt;
    // Just the id and what goes into signing. A new name, isValid or lastValidated leaves the key
    // equal and so causes no reconnection.
    return ConnectionKey{chosen->id, chosen->keyID, chosen->issuerID, chosen->privateKey};
}

void TessaroApp::handleProfilesChange()
{
    // A change of the active profile's id is handled by its own signal, which follows this one.
    const std::optional<ConnectionKey> key = connectionKeyOf(m_userSettings.apiKeyProfiles());
    // With another id, reconnecting here as well would build the connection twice for one switch
    // of profile.
    if (!m_evaluated || !key || !m_connectedKey || key->id != m_connectedKey->id)
        return;
    if (*key == *m_connectedKey) {
        // A check that passed after the service refused this very key: the
        // list is loaded again, as the sidebar's Retry does, so the sidebar
        // does not go on telling of a refusal the check has overruled.
        if (m_keyRefusedAt && m_listStatus->phase() == AppListStatus::Phase::failed) {
            for (const APIKeyProfile &profile : m_userSettings.apiKeyProfiles()) {
                // The check must be later than the refusal. Refused at 10:00, a lastValidated of
                // 09:58 changes nothing, while 10:03 loads the list again.
                if (profile.id == key->id && profile.isValid && profile.lastValidated &&
                    *profile.lastValidated > *m_keyRefusedAt) {
                    qCInfo(lcStatistics).noquote() << "The refused API key passed a check, loading the apps again";
                    reloadApps();
                    break;
                }
            }
        }
        return;
    }
    qCInfo(lcStatistics).noquote() << "Credentials of the connected API key profile changed, reconnecting";
    connectWith(m_userSettings.apiKeyProfiles());
}

void TessaroApp::initializeServices(const AppConnectionStatus &status)
{
    m_evaluated = true;
    // The refusal was about the previous connection's key and must not be held against the new
    // one.
    m_keyRefusedAt.reset();
    // Any load still running belongs to the connection being replaced.
    ++m_generation;
    if (status.kind() == AppConnectionStatus::Kind::authenticated) {
        qCInfo(lcStatistics).noquote() << "Creating new ApplicationService for authenticated state";
        m_applicationService = m_factories.makeApplicationService(status.provider());
        m_appReleaseService = m_factories.makeReleaseService(status.provider());
    } else {
        m_applicationService.reset();
        m_appReleaseService.reset();
    }
    // No screen may go on working on the previous account's app while the
    // new account's list loads. The list is unknown first: whatever follows
    // the selection as it clears sees a list still to come, not one without
    // the app.
    m_listStatus->reset();
    if (m_appState->selectedApp())
        m_appState->setSelectedApp(nullptr);
    // Sent once the services are replaced and the old selection is gone, but before the new load
    // starts, so receivers don't meet a mix of two accounts.
    emit connectionChanged();
    if (m_applicationService)
        loadApps(m_applicationService, m_generation);
}

void TessaroApp::reloadApps()
{
    if (!m_applicationService)
        return;
    // The service stays the same, yet the number moves on: a load still running would otherwise
    // deliver its result alongside the new one.
    ++m_generation;
    loadApps(m_applicationService, m_generation);
}

// Both arguments are taken by value. The coroutine keeps its own hold on the service, which stays
// alive across the wait even if initializeServices() replaces the member meanwhile.
QCoro::Task<void> TessaroApp::loadApps(std::shared_ptr<ApplicationService> service, quint64 generation)
{
    // A count, not a flag, since loads overlap: a reload during a load makes it 2, and
    // isLoadingApps() stays true until both have ended.
    ++m_loadsInFlight;
    m_listStatus->setLoading();
    // The object may be destroyed during the wait. Until this pointer has been checked, the code
    // after it touches local variables only.
    const QPointer<TessaroApp> alive(this);
    std::optional<QString> failure;
    // Only a reply of the service says anything about the key.
    std::optional<KeyVerdict> verdict;
    try {
        co_await service->loadApps();
        verdict = KeyVerdict::Passed;
    } catch (const AscError &error) {
        failure = QString::fromUtf8(error.what());
        verdict = keyVerdictOf(error);
    } catch (const std::exception &error) {
        // The verdict stays empty here, so a failure that is not an AscError leaves the key
        // settings as they were.
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!alive)
        co_return;
    // Counted down before the generation check, because a dropped load has ended too.
    --m_loadsInFlight;
    // If load 1 is running when Retry starts load 2, load 1 comes back with 1 against a current 2
    // and changes neither list nor selection. It still reports that it finished.
    if (generation != m_generation) {
        qCDebug(lcStatistics).noquote() << "Dropping the result of an app list load for an earlier connection";
        emit appsLoadFinished();
        co_return;
    }
    if (failure) {
        qCCritical(lcStatistics).noquote() << QStringLiteral("Failed to load apps: %1").arg(*failure);
        m_listStatus->setFailed(*failure);
        if (verdict == KeyVerdict::Refused) {
            // Set before the settings are told, so that handleProfilesChange() has the time to
            // compare with if the update leads there.
            m_keyRefusedAt = QDateTime::currentDateTimeUtc();
            recordKeyAnswer(KeyWord::refused, *failure);
        } else if (verdict == KeyVerdict::NotJudged) {
            recordKeyAnswer(KeyWord::unjudged, *failure);
        } else if (verdict == KeyVerdict::Passed) {
            // The load failed, but the error shows that the key was accepted: the list stays
            // failed while the refusal is withdrawn.
            m_keyRefusedAt.reset();
            recordKeyAnswer(KeyWord::accepted, {});
        }
        emit appsLoadFinished();
        co_return;
    }
    const auto apps = service->apps();
    if (!apps.isEmpty()) {
        // Every load that brings apps selects the first one, a reload included. This comes before
        // setLoaded(), so whoever reacts to the loaded list finds the selection made.
        m_appState->setSelectedApp(apps.first());
        qCDebug(lcStatistics).noquote() << QStringLiteral("Selected App: %1").arg(apps.first()->displayName());
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("Successfully loaded %1 apps").arg(apps.size());
    m_listStatus->setLoaded();
    m_keyRefusedAt.reset();
    recordKeyAnswer(KeyWord::accepted, {});
    emit appsLoadFinished();
}

void TessaroApp::recordKeyAnswer(KeyWord word, const QString &detail)
{
    // Requests signed with the connected key were just answered: that is a
    // check of the key, and the key settings follow it.
    const std::optional<ConnectionKey> key = m_connectedKey;
    if (!key)
        return;
    for (const APIKeyProfile &profile : m_userSettings.apiKeyProfiles()) {
        // Only the very key that signed the requests, not one edited since.
        if (profile.id == key->id && profile.keyID == key->keyID && profile.issuerID == key->issuerID &&
            profile.privateKey == key->privateKey) {
            if (word == KeyWord::accepted)
                m_userSettings.noteWorkingKey(profile);
            else if (word == KeyWord::refused)
                m_userSettings.noteRefusedKey(profile, detail);
            else
                m_userSettings.noteUnjudgedKey(profile, detail);
            // At most one profile is noted, and the loop ends once the settings have been changed.
            // If the key was edited or removed during the load, no profile matches and the answer
            // is dropped.
            return;
        }
    }
}

} // namespace tessaro
