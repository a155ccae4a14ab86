/*
 * Turns stored keys into JSON and back, masks their identifiers for display, and answers questions
 * about a whole list. The list functions take the list by value or const reference and hand back a
 * new list or a copied profile, so a caller has to save what it gets. Dates pass through two
 * helpers that count seconds from a fixed moment, in both directions. Decoding is strict: a
 * malformed element ends it with ProfileDecodeError, and no partial list comes back.
 */
#include "api_key_profile.h"

#include <QJsonDocument>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// An absent key reads as Undefined, whose type differs from the types asked for here, so one
// comparison catches missing keys, nulls and wrong types alike.
QJsonValue required(const QJsonObject &object, const char *key, QJsonValue::Type type)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.type() != type)
        throw ProfileDecodeError(std::string("key \"") + key + "\" is missing or has the wrong type");
    return value;
}

QString bullets(qsizetype count)
{
    return QString(count, QChar(0x2022));
}

} // namespace

// The difference is taken in whole milliseconds before the division, so 1.5 s after the reference
// gives 1.5. Earlier dates give negative values.
double toReferenceSeconds(const QDateTime &date)
{
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

// Rounding is needed because decimal fractions are inexact in a double: 1.005 * 1000.0 comes out
// just under 1005, and cutting it off would lose a millisecond on reload.
QDateTime fromReferenceSeconds(double seconds)
{
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

APIKeyProfile APIKeyProfile::create(QString name, QString keyID, QString issuerID, QString privateKey, bool isActive)
{
    APIKeyProfile profile;
    profile.id = QUuid::createUuid();
    profile.name = std::move(name);
    profile.keyID = std::move(keyID);
    profile.issuerID = std::move(issuerID);
    profile.privateKey = std::move(privateKey);
    profile.isActive = isActive;
    // Stored dates have millisecond resolution; keep memory identical to what a reload gives.
    profile.createdAt = fromReferenceSeconds(toReferenceSeconds(QDateTime::currentDateTimeUtc()));
    return profile;
}

// Text of nothing but white space counts as empty. Trimming serves the test only; the fields keep
// their text.
bool APIKeyProfile::isComplete() const
{
    for (const QString *field : {&name, &keyID, &issuerID, &privateKey}) {
        if (field->trimmed().isEmpty())
            return false;
    }
    return true;
}

QString APIKeyProfile::maskedKeyID() const
{
    return profiles::maskedForDisplay(profiles::Identifier::keyID, keyID);
}

// The time is set for a failed check too, so isValid == false with a date means "checked and
// failed". It takes the same round trip as createdAt, so a reloaded profile still compares equal.
void APIKeyProfile::markValidated(bool valid)
{
    isValid = valid;
    lastValidated = fromReferenceSeconds(toReferenceSeconds(QDateTime::currentDateTimeUtc()));
}

void APIKeyProfile::update(std::optional<QString> newName, std::optional<QString> newKeyID,
                           std::optional<QString> newIssuerID, std::optional<QString> newPrivateKey)
{
    if (newName)
        name = std::move(*newName);
    const bool keyMaterialGiven = newKeyID || newIssuerID || newPrivateKey;
    if (newKeyID)
        keyID = std::move(*newKeyID);
    if (newIssuerID)
        issuerID = std::move(*newIssuerID);
    if (newPrivateKey)
        privateKey = std::move(*newPrivateKey);
    // Clearing the date along with the flag puts the profile back to "never checked"; the flag
    // alone would read as a failed check.
    if (keyMaterialGiven) {
        isValid = false;
        lastValidated.reset();
    }
}

// QUuid writes lower case, hence the conversion. Reading accepts either case.
QString APIKeyProfile::idText() const
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString APIKeyProfile::describe() const
{
    // Both values go into one arg() call: with chained calls, a placeholder typed into the name
    // could be replaced as well.
    return QStringLiteral("%1 (%2)").arg(idText(), name);
}

// The object holds the private key in plain text, so neither it nor the output of encode() belongs
// in a log.
QJsonObject APIKeyProfile::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), idText()},
        {QStringLiteral("name"), name},
        {QStringLiteral("keyID"), keyID},
        {QStringLiteral("issuerID"), issuerID},
        {QStringLiteral("privateKey"), privateKey},
        {QStringLiteral("isActive"), isActive},
        {QStringLiteral("createdAt"), toReferenceSeconds(createdAt)},
        {QStringLiteral("isValid"), isValid},
    };
    // A profile never checked has no such key at all, and fromJson() reads its absence as "no
    // date".
    if (lastValidated)
        object.insert(QStringLiteral("lastValidated"), toReferenceSeconds(*lastValidated));
    return object;
}

APIKeyProfile APIKeyProfile::fromJson(const QJsonObject &object)
{
    APIKeyProfile profile;
    const QString idText = required(object, "id", QJsonValue::String).toString();
    profile.id = QUuid::fromString(idText);
    // fromString() reports unreadable text by a null id rather than an error, so this test is what
    // rejects it.
    if (profile.id.isNull())
        throw ProfileDecodeError("key \"id\" does not hold a UUID");
    profile.name = required(object, "name", QJsonValue::String).toString();
    profile.keyID = required(object, "keyID", QJsonValue::String).toString();
    profile.issuerID = required(object, "issuerID", QJsonValue::String).toString();
    profile.privateKey = required(object, "privateKey", QJsonValue::String).toString();
    profile.isActive = required(object, "isActive", QJsonValue::Bool).toBool();
    profile.createdAt = fromReferenceSeconds(required(object, "createdAt", QJsonValue::Double).toDouble());
    // The one optional key: a number is a date, an absent key or null means never checked, and
    // other types are an error.
    const QJsonValue validated = object.value(QLatin1String("lastValidated"));
    if (validated.isDouble())
        profile.lastValidated = fromReferenceSeconds(validated.toDouble());
    else if (!validated.isUndefined() && !validated.isNull())
        throw ProfileDecodeError("key \"lastValidated\" has the wrong type");
    profile.isValid = required(object, "isValid", QJsonValue::Bool).toBool();
    return profile;
}

namespace profiles {

QByteArray encode(const APIKeyProfileList &list)
{
    QJsonArray array;
    for (const APIKeyProfile &profile : list)
        array.append(profile.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Empty input is a parse error and throws; an empty list has to be stored as "[]".
APIKeyProfileList decode(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ProfileDecodeError(error.errorString().toStdString());
    if (!document.isArray())
        throw ProfileDecodeError("the stored value is not a list");
    APIKeyProfileList list;
    const QJsonArray array = document.array();
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            throw ProfileDecodeError("a list element is not an object");
        list.append(APIKeyProfile::fromJson(value.toObject()));
    }
    return list;
}

namespace {

// What an identifier too short to keep its ends apart from each other shows:
// its ends would be all of it, so it shows no character, and no length.
QString hiddenWhole(const QString &value)
{
    return value.isEmpty() ? QString() : bullets(8);
}

} // namespace

// Keeps the length and the last four characters: ten characters show as six bullets and four
// characters, while four or fewer show as eight bullets.
QString maskKeyID(const QString &keyID)
{
    const qsizetype n = keyID.size();
    if (n <= 4)
        return hiddenWhole(keyID);
    return bullets(n - 4) + keyID.right(4);
}

// Shows eight characters in front and four behind, so 36 characters get 24 bullets between them.
// Twelve or fewer would be shown entirely, so they are hidden.
QString maskIssuerID(const QString &issuerID)
{
    const qsizetype n = issuerID.size();
    if (n <= 12)
        return hiddenWhole(issuerID);
    return issuerID.left(8) + bullets(n - 12) + issuerID.right(4);
}

QString compactIssuerID(const QString &issuerID)
{
    // The compact form is 8 + 4 + 4 = 16 characters long, so up to that size the full mask is no
    // longer and serves as it is.
    if (issuerID.size() <= 16)
        return maskIssuerID(issuerID);
    return issuerID.left(8) + bullets(4) + issuerID.right(4);
}

QString maskedForDisplay(Identifier which, const QString &value)
{
    return which == Identifier::keyID ? maskKeyID(value) : compactIssuerID(value);
}

QString describe(const APIKeyProfileList &list)
{
    QStringList parts;
    for (const APIKeyProfile &profile : list)
        parts.append(profile.describe());
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Should several profiles be marked active, the first in list order is taken.
std::optional<APIKeyProfile> activeProfile(const APIKeyProfileList &list)
{
    const auto it = std::find_if(list.cbegin(), list.cend(), [](const APIKeyProfile &p) { return p.isActive; });
    if (it == list.cend())
        return std::nullopt;
    return *it;
}

std::optional<APIKeyProfile> profileInUse(const APIKeyProfileList &list)
{
    if (std::optional<APIKeyProfile> active = activeProfile(list))
        return active;
    // With two or more profiles and none active there is no telling which is meant, so the result
    // is empty.
    if (list.size() == 1)
        return list.first();
    return std::nullopt;
}

APIKeyProfileList replacingById(APIKeyProfileList list, const APIKeyProfile &profile)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const APIKeyProfile &p) { return p.id == profile.id; });
    if (it != list.end())
        *it = profile;
    return list;
}

// Removes all elements with this id, whereas replacingById() touches just the first.
APIKeyProfileList removingById(APIKeyProfileList list, const QUuid &id)
{
    list.removeIf([&](const APIKeyProfile &p) { return p.id == id; });
    return list;
}

APIKeyProfileList activatingById(APIKeyProfileList list, const QUuid &id)
{
    bool found = false;
    for (APIKeyProfile &profile : list) {
        // Each flag is written anew, which also switches off the profile active before. With ids
        // A, B, B and a search for B, the flags become false, true, false.
        profile.isActive = !found && profile.id == id;
        found = found || profile.isActive;
    }
    return list;
}

} // namespace profiles

} // namespace tessaro
