#pragma once

#include "fake_asc_server.h"
#include "release_seed.h"

#include <QJsonArray>
#include <QJsonObject>

// An app with an editable version, an older released one and the release
// history of the preview account, so every section has something to show.
inline void seedAccount(fakes::FakeAscServer &server)
{
    using fakes::FakeAscServer;
    server.put(QStringLiteral("apps"), QStringLiteral("a1"),
               QJsonObject{{"name", "Alpine Weather"},
                           {"bundleId", "com.example.alpine"},
                           {"sku", "SKU-a1"},
                           {"primaryLocale", "en-US"},
                           {"contentRightsDeclaration", "DOES_NOT_USE_THIRD_PARTY_CONTENT"}});
    const QList<QPair<QString, QString>> versions = {
        {"2.0", "PREPARE_FOR_SUBMISSION"}, {"1.9", "READY_FOR_SALE"}, {"1.8", "REJECTED"}};
    int n = 0;
    for (const auto &[number, state] : versions) {
        const QString id = QStringLiteral("a1-v%1").arg(++n);
        server.put(QStringLiteral("appStoreVersions"), id,
                   QJsonObject{{"platform", "IOS"}, {"versionString", number}, {"appVersionState", state}},
                   QJsonObject{{"app", FakeAscServer::toOne("apps", "a1")}});
        server.put(QStringLiteral("appStoreVersionLocalizations"), id + QStringLiteral("-en"),
                   QJsonObject{{"locale", "en-US"},
                               {"description", "Forecasts for the mountains, hour by hour."},
                               {"keywords", "weather,alpine"},
                               {"whatsNew", "Faster sync."},
                               {"supportUrl", "https://example.com/support"}},
                   QJsonObject{{"appStoreVersion", FakeAscServer::toOne("appStoreVersions", id)}});
    }
    // A second app, so the header offers the app picker.
    server.put(QStringLiteral("apps"), QStringLiteral("a2"),
               QJsonObject{{"name", "Birch Notes"},
                           {"bundleId", "com.example.birch"},
                           {"sku", "SKU-a2"},
                           {"primaryLocale", "en-US"},
                           {"contentRightsDeclaration", "DOES_NOT_USE_THIRD_PARTY_CONTENT"}});
    server.put(QStringLiteral("appStoreVersions"), QStringLiteral("a2-v1"),
               QJsonObject{{"platform", "IOS"}, {"versionString", "1.0"}, {"appVersionState", "READY_FOR_SALE"}},
               QJsonObject{{"app", FakeAscServer::toOne("apps", "a2")}});
    server.put(QStringLiteral("ageRatingDeclarations"), QStringLiteral("a1-age"),
               QJsonObject{{"violenceCartoonOrFantasy", "NONE"}, {"gambling", false}, {"lootBox", false}});
    server.put(QStringLiteral("appInfos"), QStringLiteral("a1-info"), QJsonObject{{"state", "PREPARE_FOR_SUBMISSION"}},
               QJsonObject{{"app", FakeAscServer::toOne("apps", "a1")},
                           {"primaryCategory", FakeAscServer::toOne("appCategories", "WEATHER")},
                           {"ageRatingDeclaration", FakeAscServer::toOne("ageRatingDeclarations", "a1-age")}});
    server.put(QStringLiteral("appInfoLocalizations"), QStringLiteral("a1-info-en"),
               QJsonObject{{"locale", "en-US"}, {"name", "Alpine Weather"}, {"subtitle", "Forecasts"}},
               QJsonObject{{"appInfo", FakeAscServer::toOne("appInfos", "a1-info")}});
    for (const char *category : {"WEATHER", "TRAVEL"})
        server.put(QStringLiteral("appCategories"), QString::fromLatin1(category),
                   QJsonObject{{"platforms", QJsonArray{"IOS"}}});
    seedReleaseData(server);
}

