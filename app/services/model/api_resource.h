#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaro {

// One JSON:API resource as App Store Connect sends it. The service layer keeps
// resources in this generic form where its callers hand them on unchanged (age
// rating declarations, created localizations); the model is built from them.
struct ApiResource {
    QString type;
    QString id;
    // Absent when the reply carried no "attributes" member at all: such
    // records are skipped by every mapping, which is not the same as empty.
    std::optional<QJsonObject> attributes;
    QJsonObject relationships;
    QJsonObject links;

    static ApiResource fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    // Attribute helpers: absent when there are no attributes, the member is
    // missing, or it is JSON null.
    std::optional<QString> text(const QString &name) const;
    std::optional<bool> flag(const QString &name) const;
    std::optional<double> number(const QString &name) const;
    std::optional<QJsonObject> object(const QString &name) const;
    // The id a to-one relationship names (relationships.<name>.data.id).
    std::optional<QString> relatedId(const QString &name) const;
    // The ids a to-many relationship lists (relationships.<name>.data[].id).
    QStringList relatedIds(const QString &name) const;

    bool operator==(const ApiResource &) const = default;
};

// A reply whose "data" is one resource.
struct ApiDocument {
    ApiResource data;
    QList<ApiResource> included;
    QJsonObject links;

    static ApiDocument fromJson(const QJsonObject &object);
};

// A reply whose "data" is a list of resources.
struct ApiListDocument {
    QList<ApiResource> data;
    QList<ApiResource> included;
    QJsonObject links;
    QJsonObject meta;

    static ApiListDocument fromJson(const QJsonObject &object);
    QList<ApiResource> includedOfType(const QString &type) const;
};

QList<ApiResource> resourcesOfType(const QList<ApiResource> &resources, const QString &type);

} // namespace tessaro
