#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <stdexcept>

namespace tessaro {

// One App Store Connect API key as the user keeps it. The private key text is
// secret: it lives only inside the keychain item of the profile list and is
// never logged or shown; `describe()` gives the loggable form.
struct APIKeyProfile {
    QUuid id;
    QString name;
    QString keyID;
    QString issuerID;
    QString privateKey;
    bool isActive = false;
    QDateTime createdAt;
    std::optional<QDateTime> lastValidated;
    bool isValid = false;

    // A new profile: random id, created now, never checked.
    static APIKeyProfile create(QString name, QString keyID, QString issuerID, QString privateKey, bool isActive);

    bool isComplete() const;
    QString maskedKeyID() const;

    void markValidated(bool valid);
    void activate() { isActive = true; }
    void deactivate() { isActive = false; }
    // Each given value replaces its field. Any change of key material (even to
    // the same text) drops the previous check result; a new name keeps it.
    void update(std::optional<QString> newName, std::optional<QString> newKeyID = std::nullopt,
                std::optional<QString> newIssuerID = std::nullopt, std::optional<QString> newPrivateKey = std::nullopt);

    // The id in upper-case hyphenated form, as stored.
    QString idText() const;
    // "<id> (<name>)": what log lines may say about a profile.
    QString describe() const;

    QJsonObject toJson() const;
    // Throws ProfileDecodeError when a required key is missing or has the wrong type.
    static APIKeyProfile fromJson(const QJsonObject &object);

    bool operator==(const APIKeyProfile &other) const = default;
};

using APIKeyProfileList = QList<APIKeyProfile>;

class ProfileDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace profiles {

// The stored JSON form of a whole list (a compact array).
QByteArray encode(const APIKeyProfileList &list);
// Throws ProfileDecodeError when the bytes are not an array of valid profiles.
APIKeyProfileList decode(const QByteArray &json);

// Loggable form of a list: ids and names only.
QString describe(const APIKeyProfileList &list);

// The shortened forms shown and logged in place of a whole key ID or issuer ID.
QString maskKeyID(const QString &keyID);
QString maskIssuerID(const QString &issuerID);
// The masked issuer ID short enough for a narrow badge: a long one shows its
// ends around a few bullets.
QString compactIssuerID(const QString &issuerID);

enum class Identifier { keyID, issuerID };
// How an identifier of a key reads wherever it is shown masked (the key's
// row and details, the status card, the welcome's stored keys): one rule
// for each, so the same key reads alike in every place.
QString maskedForDisplay(Identifier which, const QString &value);

std::optional<APIKeyProfile> activeProfile(const APIKeyProfileList &list);
// The key the application connects with: the active one, or the only one
// stored when none is marked active.
std::optional<APIKeyProfile> profileInUse(const APIKeyProfileList &list);
// Replaces the first element with the same id; a profile not in the list is not added.
APIKeyProfileList replacingById(APIKeyProfileList list, const APIKeyProfile &profile);
APIKeyProfileList removingById(APIKeyProfileList list, const QUuid &id);
// Only the first profile with `id` stays active; none when the id is unknown.
APIKeyProfileList activatingById(APIKeyProfileList list, const QUuid &id);

} // namespace profiles

// Seconds since 2001-01-01 00:00:00 UTC, the stored date form.
double toReferenceSeconds(const QDateTime &date);
QDateTime fromReferenceSeconds(double seconds);

} // namespace tessaro
