/*
 * Reads and changes the stored keys through UserSettings and checks them against the service. Most
 * changes hand over a function that receives the current list and returns the new one, or nullopt
 * when there is nothing to store; decisions are made inside it, on the list being changed. A check
 * first awaits the service and only then looks up the profile again, because the list may have
 * changed meanwhile. The functions capture locals by reference, which holds because the coroutine
 * awaits the change before going on.
 */
#include "api_key_profile_repository.h"

#include "api_key_checker.h"
#include "private_key_text.h"
#include "secret_store.h"
#include "statistics_log.h"
#include "user_settings.h"

#include <QCoreApplication>

#include <algorithm>

namespace tessaro {

namespace {

// Compares the texts exactly, so a private key merely laid out differently counts as changed.
// Name, active flag and check result play no part.
bool sameKeyMaterial(const APIKeyProfile &a, const APIKeyProfile &b)
{
    return a.keyID == b.keyID && a.issuerID == b.issuerID && a.privateKey == b.privateKey;
}

// Returns a copy, so the result stays usable after the list changes or the coroutine is suspended.
std::optional<APIKeyProfile> findById(const APIKeyProfileList &list, const QUuid &id)
{
    const auto it = std::find_if(list.cbegin(), list.cend(), [&](const APIKeyProfile &p) { return p.id == id; });
    if (it == list.cend())
        return std::nullopt;
    return *it;
}

} // namespace

// Only references are kept: both objects must outlive the repository and its running tasks.
APIKeyProfileRepository::APIKeyProfileRepository(UserSettings &userSettings, APIKeyChecker &checker)
    : m_settings(userSettings)
    , m_checker(checker)
{
}

APIKeyProfileList APIKeyProfileRepository::profiles() const
{
    return m_settings.apiKeyProfiles();
}

// Counts only a profile marked active; a single unmarked one gives nothing here, unlike in
// profiles::profileInUse().
std::optional<APIKeyProfile> APIKeyProfileRepository::activeProfile() const
{
    return profiles::activeProfile(m_settings.apiKeyProfiles());
}

bool APIKeyProfileRepository::hasProfiles() const
{
    return !m_settings.apiKeyProfiles().isEmpty();
}

bool APIKeyProfileRepository::hasActiveProfile() const
{
    return activeProfile().has_value();
}

QCoro::Task<QUuid> APIKeyProfileRepository::addProfile(APIKeyProfile profile)
{
    // Stands as the answer unless a match below replaces it.
    QUuid storedId = profile.id;
    co_await m_settings.changeAPIKeyProfiles([&](const APIKeyProfileList &list) -> std::optional<APIKeyProfileList> {
        // Both keys are compared in normalized form, so differences that normalizing removes do
        // not make a second entry. The profile itself is stored as given.
        const QString key = normalizedPrivateKey(profile.privateKey);
        const auto match = std::find_if(list.cbegin(), list.cend(), [&](const APIKeyProfile &stored) {
            return stored.id == profile.id ||
                   (stored.keyID == profile.keyID && normalizedPrivateKey(stored.privateKey) == key);
        });
        if (match != list.cend()) {
            storedId = match->id;
            qCInfo(lcStatistics).noquote() << "API key profile already stored, not added again:" << match->describe();
            return std::nullopt;
        }
        APIKeyProfileList changed = list;
        changed.append(profile);
        return changed;
    });
    co_return storedId;
}

QCoro::Task<void> APIKeyProfileRepository::updateProfile(APIKeyProfile profile)
{
    co_await m_settings.changeAPIKeyProfiles([&](const APIKeyProfileList &list) {
        APIKeyProfile replacement = profile;
        // A form opened before the stored key was last checked still carries the
        // older result; for the same key the newer answer stands.
        const std::optional<APIKeyProfile> stored = findById(list, profile.id);
        // Example: the form was opened with a result from 12:00 and the stored key was checked at
        // 12:05; saving a new name then keeps the 12:05 result. With changed key material the
        // given result is stored as it is.
        if (stored && sameKeyMaterial(*stored, profile) && stored->lastValidated &&
            (!profile.lastValidated || *profile.lastValidated < *stored->lastValidated)) {
            replacement.isValid = stored->isValid;
            replacement.lastValidated = stored->lastValidated;
        }
        return std::optional(profiles::replacingById(list, replacement));
    });
}

QCoro::Task<void> APIKeyProfileRepository::removeProfile(QUuid id)
{
    co_await m_settings.removeAPIKeyProfile(id);
}

QCoro::Task<void> APIKeyProfileRepository::setActiveProfile(QUuid id)
{
    co_await m_settings.setActiveAPIKeyProfile(id);
}

QCoro::Task<void> APIKeyProfileRepository::deactivateAllProfiles()
{
    // The list comes by value here, so its elements can be changed in place.
    co_await m_settings.changeAPIKeyProfiles([](APIKeyProfileList list) {
        for (APIKeyProfile &profile : list)
            profile.deactivate();
        return std::optional(list);
    });
}

// Runs in three steps: remember what is stored, ask the service, then merge the outcome into the
// list as it is by then.
QCoro::Task<KeyCheckResult> APIKeyProfileRepository::validateProfile(APIKeyProfile profile)
{
    if (!profile.isComplete())
        co_return KeyCheckResult{
            false, QCoreApplication::translate("APIKeyProfileRepository", "Please fill in all credential fields")};

    // Taken before the request suspends this coroutine; comparing it with the later state is how
    // an edit made in between is noticed.
    const std::optional<APIKeyProfile> storedBefore = findById(m_settings.apiKeyProfiles(), profile.id);
    std::optional<QString> failure;
    bool judged = true;
    try {
        // Named first: g++ 12 destroys a braced temporary inside co_await twice.
        KeyCredentials credentials{profile.issuerID, profile.keyID, normalizedPrivateKey(profile.privateKey)};
        co_await m_checker.check(std::move(credentials));
    } catch (const KeyCheckUnavailable &error) {
        // This handler has to stand before the one for std::exception, its base: otherwise a lost
        // connection would be recorded as a failed key.
        failure = describeFailedKeyCheck(error);
        judged = false;
    } catch (const std::exception &error) {
        // Other exceptions, such as a refusal or an unusable key, count as a judgement and are
        // recorded below.
        failure = describeFailedKeyCheck(error);
    }
    // Nothing was judged: the stored outcome of the last real check stands.
    if (!judged)
        co_return KeyCheckResult{false, *failure, false};

    APIKeyProfile checked = profile;
    checked.markValidated(!failure);
    bool recorded = false;
    try {
        co_await m_settings.changeAPIKeyProfiles(
            [&](const APIKeyProfileList &list) -> std::optional<APIKeyProfileList> {
                const std::optional<APIKeyProfile> storedNow = findById(list, profile.id);
                // An edit that landed while the request ran wins over this result.
                if (storedNow && storedBefore && !sameKeyMaterial(*storedNow, *storedBefore))
                    return std::nullopt;
                // Stays false when the profile is not in the list; the list then goes back
                // unchanged, and the profile is not added.
                recorded = storedNow.has_value();
                if (!storedNow)
                    return list;
                // The check speaks for the key alone: a rename or an activation
                // made while it ran stays as stored.
                APIKeyProfile outcome = *storedNow;
                // The checked values are written with their result, since the caller may have
                // passed values that differ from the stored ones. A form checked with a new key ID
                // therefore stores that ID, whether the check passed or failed.
                outcome.keyID = checked.keyID;
                outcome.issuerID = checked.issuerID;
                outcome.privateKey = checked.privateKey;
                outcome.isValid = checked.isValid;
                outcome.lastValidated = checked.lastValidated;
                return profiles::replacingById(list, outcome);
            });
    } catch (const SecretStoreError &error) {
        qCCritical(lcStatistics).noquote()
            << "Failed to record the key check of" << profile.describe() << ":" << error.what();
        // A failed check keeps its own message, returned below. A passed one is reported as a
        // failure, because its result could not be stored.
        if (!failure)
            co_return KeyCheckResult{false, QString::fromUtf8(error.what())};
    }
    if (failure)
        co_return KeyCheckResult{false, *failure};
    // The key passed, but its profile was edited or removed during the request. A profile that was
    // not stored to begin with, and still is not, skips this and succeeds.
    if (!recorded && storedBefore)
        co_return KeyCheckResult{false, QCoreApplication::translate(
                                            "APIKeyProfileRepository",
                                            "The profile changed while it was being checked. Please check it again.")};
    co_return KeyCheckResult{true, std::nullopt};
}

QCoro::Task<KeyCheckResult> APIKeyProfileRepository::validateProfile(QUuid id)
{
    const std::optional<APIKeyProfile> stored = findById(m_settings.apiKeyProfiles(), id);
    if (!stored)
        co_return KeyCheckResult{false, QCoreApplication::translate("APIKeyProfileRepository", "Profile not found")};
    // Passing a profile instead of an id selects the other overload, which also records the
    // outcome.
    KeyCheckResult result = co_await validateProfile(*stored);
    if (!result.success)
        co_return result;
    try {
        // Activation comes last, so a key that failed leaves the active one alone. If this save
        // fails, the caller gets its error although the passed check is already recorded.
        co_await m_settings.setActiveAPIKeyProfile(id);
    } catch (const SecretStoreError &error) {
        co_return KeyCheckResult{false, QString::fromUtf8(error.what())};
    }
    co_return result;
}

QCoro::Task<void> APIKeyProfileRepository::migrateLegacyCredentials()
{
    bool migrated = false;
    co_await m_settings.changeAPIKeyProfiles([&](const APIKeyProfileList &list) -> std::optional<APIKeyProfileList> {
        const auto present = [](const std::optional<QString> &value) { return value && !value->isEmpty(); };
        // Tested inside the change, so the emptiness seen is that of the list being replaced. All
        // three items must be there and non-empty; a partial set is not migrated.
        if (!list.isEmpty() || !present(m_settings.apiKey()) || !present(m_settings.apiKeyID()) ||
            !present(m_settings.apiKeyIssuer()))
            return std::nullopt;
        APIKeyProfile profile = APIKeyProfile::create(QStringLiteral("Migrated API Key"), *m_settings.apiKeyID(),
                                                      *m_settings.apiKeyIssuer(), *m_settings.apiKey(), true);
        // Counted as checked only once a check has passed: the single-key
        // items may hold a key that no longer works.
        migrated = true;
        return APIKeyProfileList{profile};
    });
    // Reached only when the change did not throw, so a failed save is not logged as a migration.
    if (migrated)
        qCInfo(lcStatistics).noquote() << "Migrated legacy API credentials to profile system";
}

QCoro::Task<void> APIKeyProfileRepository::clearAllProfiles()
{
    // Both steps are needed: single-key items left behind would let migrateLegacyCredentials()
    // bring the key back into the empty list. If saving throws, those items are not touched.
    co_await m_settings.saveAPIKeyProfiles(APIKeyProfileList());
    co_await m_settings.clearLegacyCredentials();
}

} // namespace tessaro
