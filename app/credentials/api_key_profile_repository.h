#pragma once

#include "api_key_profile.h"

#include <QUuid>

#include <QCoroTask>

#include <optional>

namespace tessaro {

class APIKeyChecker;
class UserSettings;

struct KeyCheckResult {
    bool success = false;
    // Present only on failure, ready to show.
    std::optional<QString> message;
    // False when the check judged nothing (no connection, a failing or busy
    // service): such a failure is no refusal of the key.
    bool judged = true;
};

// The one place that changes the stored profile list and checks keys. It keeps
// no list of its own: reads go to UserSettings, every change ends in one of its
// operations (so failures reach the caller as SecretStoreError).
class APIKeyProfileRepository {
public:
    APIKeyProfileRepository(UserSettings &userSettings, APIKeyChecker &checker);

    APIKeyProfileList profiles() const;
    std::optional<APIKeyProfile> activeProfile() const;
    bool hasProfiles() const;
    bool hasActiveProfile() const;

    // Appends the profile unless the list already holds it: a profile with the
    // same id, or one with the same key ID and the same key, is not added
    // twice. Returns the id of the stored profile (the new one or the match).
    QCoro::Task<QUuid> addProfile(APIKeyProfile profile);
    // Replaces the stored profile with the same id; an unknown profile is not added.
    QCoro::Task<void> updateProfile(APIKeyProfile profile);
    QCoro::Task<void> removeProfile(QUuid id);
    QCoro::Task<void> setActiveProfile(QUuid id);
    // Leaves the single-key items as they are.
    QCoro::Task<void> deactivateAllProfiles();

    // Checks the given values by one request and records the outcome on the
    // stored profile of the same id, unless that profile was changed while the
    // check ran (the outcome then belongs to values no longer stored). Never throws.
    QCoro::Task<KeyCheckResult> validateProfile(APIKeyProfile profile);
    // Checks the stored profile; on success it becomes the only active one.
    QCoro::Task<KeyCheckResult> validateProfile(QUuid id);

    // Turns the single-key items into a first profile when no profile exists.
    QCoro::Task<void> migrateLegacyCredentials();
    // Empty list, then the single-key items removed.
    QCoro::Task<void> clearAllProfiles();

private:
    UserSettings &m_settings;
    APIKeyChecker &m_checker;
};

} // namespace tessaro
