#include "app_data_usage_requests.h"

#include <QStringList>

namespace tessaro::asc {

QList<DataUsages::GetParameters::Include> DataUsages::GetParameters::allIncludes()
{
    return {Include::category, Include::grouping, Include::purpose, Include::dataProtection};
}

QString DataUsages::GetParameters::includeText(Include include)
{
    switch (include) {
    case Include::category: return QStringLiteral("category");
    case Include::grouping: return QStringLiteral("grouping");
    case Include::purpose: return QStringLiteral("purpose");
    case Include::dataProtection: return QStringLiteral("dataProtection");
    }
    return {};
}

std::optional<DataUsages::GetParameters::Include> DataUsages::GetParameters::includeFromText(const QString &text)
{
    for (const Include include : allIncludes())
        if (includeText(include) == text)
            return include;
    return std::nullopt;
}

QList<QPair<QString, QString>> DataUsages::GetParameters::queryItems() const
{
    QList<QPair<QString, QString>> items;
    if (include && !include->isEmpty()) {
        QStringList texts;
        for (const Include item : *include)
            texts.append(includeText(item));
        items.append({QStringLiteral("include"), texts.join(u',')});
    }
    if (limit)
        items.append({QStringLiteral("limit"), QString::number(*limit)});
    return items;
}

AppEndpoint V1Endpoint::apps(const QString &id) const
{
    return {resourcePath(QString(path + QStringLiteral("/apps")), id)};
}

WireRequest CreateAppDataUsage::toWire() const
{
    return {QByteArrayLiteral("POST"), endpoint.path, {}, body.toJson()};
}

WireRequest ListDataUsagesOfApp::toWire() const
{
    return {QByteArrayLiteral("GET"), endpoint.path,
            parameters ? parameters->queryItems() : QList<QPair<QString, QString>>(), std::nullopt};
}

} // namespace tessaro::asc
