#include "age_rating_declaration.h"

#include <QJsonDocument>
#include <QUuid>

#include <type_traits>

namespace tessaro::compliance {

namespace {

const QString kPlaceholderPrefix = QStringLiteral("empty-");

template<typename T> void readMember(const QJsonObject &json, const QString &name, std::optional<T> &member)
{
    const QJsonValue value = json.value(name);
    if constexpr (std::is_same_v<T, bool>) {
        member = value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
    } else {
        member = value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    }
}

} // namespace

AgeRatingAttributes AgeRatingAttributes::fromJson(const QJsonObject &json)
{
    AgeRatingAttributes attributes;
    forEach(attributes, [&json](const QString &name, auto &member) { readMember(json, name, member); });
    return attributes;
}

QJsonObject AgeRatingAttributes::toJson() const
{
    QJsonObject json;
    forEach(*this, [&json](const QString &name, const auto &member) {
        if (member && name != u"seventeenPlus")
            json.insert(name, *member);
    });
    return json;
}

QList<QString> AgeRatingAttributes::differingFrom(const AgeRatingAttributes &saved) const
{
    // Both sets are walked in the same order, so the n-th visit of one is the
    // n-th attribute of the other.
    QList<QJsonValue> before;
    forEach(saved, [&before](const QString &, const auto &member) {
        before.append(member ? QJsonValue(*member) : QJsonValue(QJsonValue::Undefined));
    });
    QList<QString> names;
    qsizetype index = 0;
    forEach(*this, [&](const QString &name, const auto &member) {
        const QJsonValue now = member ? QJsonValue(*member) : QJsonValue(QJsonValue::Undefined);
        if (now != before.at(index++))
            names.append(name);
    });
    return names;
}

bool AgeRatingAttributes::isEmpty() const
{
    bool empty = true;
    forEach(*this, [&empty](const QString &, const auto &member) { empty = empty && !member.has_value(); });
    return empty;
}

namespace {

bool isLeftUnanswered(const QString &name)
{
    return name == u"gamblingAndContests" || name == u"kidsAgeBand" || name == u"koreaAgeRatingOverride" ||
           name == u"seventeenPlus";
}

} // namespace

AgeRatingAttributes AgeRatingAttributes::completed() const
{
    AgeRatingAttributes result = *this;
    forEach(result, [](const QString &name, auto &member) {
        if (member || isLeftUnanswered(name))
            return;
        if constexpr (std::is_same_v<std::decay_t<decltype(*member)>, bool>)
            member = false;
        else
            member = QStringLiteral("NONE");
    });
    return result;
}

QList<QString> AgeRatingAttributes::unansweredNames() const
{
    QList<QString> names;
    forEach(*this, [&names](const QString &name, const auto &member) {
        if (!member && !isLeftUnanswered(name))
            names.append(name);
    });
    return names;
}

bool operator==(const AgeRatingAttributes &a, const AgeRatingAttributes &b)
{
    const QList<QString> differing = a.differingFrom(b);
    return differing.isEmpty() || differing == QList<QString>{QStringLiteral("gamblingAndContests")};
}

AgeRatingDeclaration AgeRatingDeclaration::empty()
{
    return {
        kPlaceholderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), AgeRatingAttributes{}, {}};
}

bool AgeRatingDeclaration::hasPlaceholderId() const
{
    return id.isEmpty() || id.startsWith(kPlaceholderPrefix);
}

AgeRatingDeclaration AgeRatingDeclaration::fromResource(const ApiResource &resource)
{
    AgeRatingDeclaration declaration;
    declaration.id = resource.id;
    if (resource.attributes)
        declaration.attributes = AgeRatingAttributes::fromJson(*resource.attributes);
    declaration.links = resource.links;
    return declaration;
}

ApiResource AgeRatingDeclaration::toResource(const std::optional<QList<QString>> &only) const
{
    ApiResource resource;
    resource.type = QStringLiteral("ageRatingDeclarations");
    resource.id = id;
    resource.links = links;
    if (!attributes)
        return resource;
    QJsonObject json = attributes->toJson();
    if (only) {
        for (const QString &key : json.keys())
            if (!only->contains(key))
                json.remove(key);
        // An answer taken back (present before, absent now) is cleared.
        for (const QString &name : *only)
            if (!json.contains(name) && name != u"seventeenPlus")
                json.insert(name, QJsonValue(QJsonValue::Null));
    }
    resource.attributes = json;
    return resource;
}

bool operator==(const AgeRatingDeclaration &a, const AgeRatingDeclaration &b)
{
    return a.id == b.id && a.attributes == b.attributes;
}

QString describeDeclaration(const AgeRatingDeclaration &declaration)
{
    QString text = QStringLiteral("AgeRatingDeclaration(id: %1, attributes: ").arg(declaration.id);
    if (!declaration.attributes)
        return text + QStringLiteral("nil)");
    return text + QString::fromUtf8(QJsonDocument(declaration.attributes->toJson()).toJson(QJsonDocument::Compact)) +
           u')';
}

} // namespace tessaro::compliance
