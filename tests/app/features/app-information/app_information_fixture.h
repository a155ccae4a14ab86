#pragma once

#include "application_state.h"
#include "asc_request_provider.h"
#include "default_application_service.h"
#include "environment_values.h"
#include "fake_asc_server.h"
#include "network_request_executor.h"
#include "settings_store.h"
#include "test_keys.h"
#include "wait_for.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <utility>

namespace fixtures {

// Gives the writes under one path a transfer timeout of their own: a test makes such a write
// time out (its answer held) while every other request, the writes meant to succeed and the
// reads after it (a read-back it holds for as long as it presses buttons) among them, keeps the
// usual one, so no clock of the client's runs against the test on a busy machine.
class WritesTimeOutExecutor final : public tessaro::RequestExecutor {
public:
    WritesTimeOutExecutor(std::chrono::milliseconds writeTimeout, QString pathPrefix)
        : m_timingOut(writeTimeout)
        , m_pathPrefix(std::move(pathPrefix))
    {
    }
    QCoro::Task<tessaro::HttpResponse> perform(tessaro::HttpRequest request) override
    {
        const bool timesOut = request.method != "GET" && request.url.path().startsWith(m_pathPrefix);
        tessaro::NetworkRequestExecutor &executor = timesOut ? m_timingOut : m_usual;
        co_return co_await executor.perform(std::move(request));
    }

private:
    tessaro::NetworkRequestExecutor m_timingOut;
    tessaro::NetworkRequestExecutor m_usual;
    QString m_pathPrefix;
};

// A fake App Store Connect with two apps, the live service over it and the
// shared selection, as the shell builds them.
//  - "app-1" (com.example.one, en-US): "v-next" 2.0 in PREPARE_FOR_SUBMISSION with en-US and
//    de-DE store texts, and "v-live" 1.0 READY_FOR_SALE; app info "info-next" with
//    BUSINESS / PRODUCTIVITY, age rating declaration "ard-next" and localizations "il-en",
//    "il-de" (each with a privacy policy URL).
//  - "app-2" (com.example.two): one version "w-live" READY_FOR_SALE, app info "info-2".
struct AppInformationFixture {
    fakes::TestKeyPair key = fakes::generateEcKey();
    std::unique_ptr<fakes::FakeAscServer> server;
    std::shared_ptr<tessaro::AscRequestProvider> provider;
    std::shared_ptr<tessaro::DefaultApplicationService> service;
    std::shared_ptr<tessaro::ApplicationState> state;
    QTemporaryDir settingsDir;
    std::shared_ptr<tessaro::SettingsStore> settings;

    static QJsonObject to(const QString &name, const QString &type, const QString &id)
    {
        return QJsonObject{{name, fakes::FakeAscServer::toOne(type, id)}};
    }

    bool start(std::chrono::milliseconds transferTimeout = tessaro::NetworkRequestExecutor::kDefaultTransferTimeout)
    {
        return start(std::make_shared<tessaro::NetworkRequestExecutor>(transferTimeout));
    }
    // Only writes under `pathPrefix` time out after `writeTimeout`; every other request waits
    // the usual time.
    bool startTimingOutWrites(std::chrono::milliseconds writeTimeout, const QString &pathPrefix)
    {
        return start(std::make_shared<WritesTimeOutExecutor>(writeTimeout, pathPrefix));
    }
    bool start(std::shared_ptr<tessaro::RequestExecutor> executor)
    {
        server = std::make_unique<fakes::FakeAscServer>(fakes::FakeAscServer::Credentials{
            QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"), key.publicKeyPem});
        if (!server->start())
            return false;
        provider = std::make_shared<tessaro::AscRequestProvider>(
            tessaro::ApiConfiguration{QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"), key.privateKeyBase64(),
                                      1200},
            std::move(executor), server->baseUrl());
        service = std::make_shared<tessaro::DefaultApplicationService>(provider);
        state = std::make_shared<tessaro::ApplicationState>();
        settings = std::make_shared<tessaro::SettingsStore>(settingsDir.filePath(QStringLiteral("defaults.ini")));
        seed();
        return true;
    }

    void stop()
    {
        state.reset();
        service.reset();
        provider.reset();
        server.reset();
    }

    tessaro::EnvironmentValues environment() const
    {
        tessaro::EnvironmentValues values;
        values.apiProvider = provider;
        values.applicationService = service;
        values.applicationState = state;
        return values;
    }

    // A processed build attached to "v-next": without one App Review refuses
    // the version, and readiness says so.
    void attachBuildToNext()
    {
        auto &server = *this->server;
        server.put(QStringLiteral("preReleaseVersions"), QStringLiteral("pre-2.0"),
                   QJsonObject{{"version", "2.0"}, {"platform", "IOS"}},
                   to(QStringLiteral("app"), QStringLiteral("apps"),
                                                       QStringLiteral("app-1")));
        QJsonObject buildRelations = to(QStringLiteral("app"), QStringLiteral("apps"),
                                                                        QStringLiteral("app-1"));
        buildRelations.insert("preReleaseVersion", fakes::FakeAscServer::toOne(QStringLiteral("preReleaseVersions"),
                                                                                QStringLiteral("pre-2.0")));
        server.put(QStringLiteral("builds"), QStringLiteral("b-7"),
                   QJsonObject{{"version", "7"},
                               {"uploadedDate", QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate)},
                               {"expirationDate", QDateTime::currentDateTimeUtc().addDays(80).toString(Qt::ISODate)},
                               {"expired", false},
                               {"processingState", "VALID"}},
                   buildRelations);
        const auto version = server.resource(QStringLiteral("appStoreVersions"), QStringLiteral("v-next"));
        QJsonObject relations = version->value("relationships").toObject();
        relations.insert("build", fakes::FakeAscServer::toOne(QStringLiteral("builds"), QStringLiteral("b-7")));
        server.put(QStringLiteral("appStoreVersions"), QStringLiteral("v-next"),
                   version->value("attributes").toObject(), relations);
    }

    // Loads the catalogue and selects the app (with the given version selected).
    tessaro::AppStore::AppPtr select(const QString &appId, const QString &versionId = {})
    {
        if (service->apps().isEmpty())
            testing::waitFor(service->loadApps());
        for (const auto &app : service->apps()) {
            if (app->id() != appId)
                continue;
            if (!versionId.isEmpty())
                app->switchVersion(versionId);
            state->setSelectedApp(app);
            return app;
        }
        return nullptr;
    }

    void seed()
    {
        auto &s = *server;
        for (const char *category : {"BUSINESS", "PRODUCTIVITY", "GAMES", "FOOD_AND_DRINK"})
            s.put(QStringLiteral("appCategories"), QString::fromLatin1(category),
                  QJsonObject{{"platforms", QJsonArray{"IOS"}}});

        s.put(
            QStringLiteral("apps"), QStringLiteral("app-1"),
            QJsonObject{
                {"name", "Calm Notes"},
                {"bundleId", "com.example.one"},
                {"sku", "SKU-1"},
                {"primaryLocale", "en-US"},
                {"contentRightsDeclaration", "DOES_NOT_USE_THIRD_PARTY_CONTENT"}});
        s.put(QStringLiteral("appStoreVersions"), QStringLiteral("v-next"),
              QJsonObject{{"platform", "IOS"}, {"versionString", "2.0"}, {"appVersionState", "PREPARE_FOR_SUBMISSION"}},
              to(QStringLiteral("app"), QStringLiteral("apps"), QStringLiteral("app-1")));
        s.put(QStringLiteral("appStoreVersions"), QStringLiteral("v-live"),
              QJsonObject{{"platform", "IOS"}, {"versionString", "1.0"}, {"appVersionState", "READY_FOR_SALE"}},
              to(QStringLiteral("app"), QStringLiteral("apps"), QStringLiteral("app-1")));
        const QJsonObject ofNext =
            to(QStringLiteral("appStoreVersion"), QStringLiteral("appStoreVersions"), QStringLiteral("v-next"));
        s.put(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-en"),
              QJsonObject{{"locale", "en-US"},
                          {"description", "Notes that stay calm."},
                          {"keywords", "notes,calm,writing"},
                          {"promotionalText", "Now with folders"},
                          {"whatsNew", "Fixes"},
                          {"supportUrl", "https://example.com/support"},
                          {"marketingUrl", "https://example.com"}},
              ofNext);
        s.put(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-de"),
              QJsonObject{{"locale", "de-DE"},
                          {"description", "Notizen mit Ruhe."},
                          {"keywords", "notizen,ruhe"},
                          {"supportUrl", "https://example.com/de/support"}},
              ofNext);
        QJsonObject infoRelations = to(QStringLiteral("app"), QStringLiteral("apps"), QStringLiteral("app-1"));
        infoRelations.insert("primaryCategory",
                             fakes::FakeAscServer::toOne(QStringLiteral("appCategories"), QStringLiteral("BUSINESS")));
        infoRelations.insert("secondaryCategory", fakes::FakeAscServer::toOne(QStringLiteral("appCategories"),
                                                                              QStringLiteral("PRODUCTIVITY")));
        // What App Store Connect holds for every app: an age rating
        // declaration and (below) a privacy policy URL per language.
        s.put(QStringLiteral("ageRatingDeclarations"), QStringLiteral("ard-next"),
              QJsonObject{{"violenceCartoonOrFantasy", "NONE"}, {"gambling", false}});
        infoRelations.insert(
            "ageRatingDeclaration",
            fakes::FakeAscServer::toOne(QStringLiteral("ageRatingDeclarations"), QStringLiteral("ard-next")));
        infoRelations.insert(
            "appInfoLocalizations",
            QJsonObject{{"data", QJsonArray{QJsonObject{{"type", "appInfoLocalizations"}, {"id", "il-en"}},
                                            QJsonObject{{"type", "appInfoLocalizations"}, {"id", "il-de"}}}}});
        s.put(QStringLiteral("appInfos"), QStringLiteral("info-next"),
              QJsonObject{{"state", "PREPARE_FOR_SUBMISSION"}, {"appStoreAgeRating", "FOUR_PLUS"}}, infoRelations);
        s.put(QStringLiteral("appInfoLocalizations"), QStringLiteral("il-en"),
              QJsonObject{{"locale", "en-US"},
                          {"name", "Calm Notes"},
                          {"subtitle", "Write without noise"},
                          {"privacyPolicyUrl", "https://example.com/privacy"}},
              to(QStringLiteral("appInfo"), QStringLiteral("appInfos"), QStringLiteral("info-next")));
        s.put(QStringLiteral("appInfoLocalizations"), QStringLiteral("il-de"),
              QJsonObject{{"locale", "de-DE"},
                          {"name", "Ruhige Notizen"},
                          {"subtitle", "Schreiben ohne Lärm"},
                          {"privacyPolicyUrl", "https://example.com/de/datenschutz"}},
              to(QStringLiteral("appInfo"), QStringLiteral("appInfos"), QStringLiteral("info-next")));

        s.put(
            QStringLiteral("apps"), QStringLiteral("app-2"),
            QJsonObject{
                {"name", "Old Timer"},
                {"bundleId", "com.example.two"},
                {"sku", "SKU-2"},
                {"primaryLocale", "en-US"},
                {"contentRightsDeclaration", "DOES_NOT_USE_THIRD_PARTY_CONTENT"}});
        s.put(QStringLiteral("appStoreVersions"), QStringLiteral("w-live"),
              QJsonObject{{"platform", "MAC_OS"}, {"versionString", "3.0"}, {"appVersionState", "READY_FOR_SALE"}},
              to(QStringLiteral("app"), QStringLiteral("apps"), QStringLiteral("app-2")));
        s.put(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("wl-en"),
              QJsonObject{{"locale", "en-US"}, {"description", "A timer from long ago."}},
              to(QStringLiteral("appStoreVersion"), QStringLiteral("appStoreVersions"), QStringLiteral("w-live")));
        QJsonObject info2 = to(QStringLiteral("app"), QStringLiteral("apps"), QStringLiteral("app-2"));
        info2.insert("primaryCategory",
                     fakes::FakeAscServer::toOne(QStringLiteral("appCategories"), QStringLiteral("GAMES")));
        info2.insert(
            "appInfoLocalizations",
            QJsonObject{{"data", QJsonArray{QJsonObject{{"type", "appInfoLocalizations"}, {"id", "il2-en"}}}}});
        s.put(QStringLiteral("appInfos"), QStringLiteral("info-2"), QJsonObject{{"state", "READY_FOR_DISTRIBUTION"}},
              info2);
        s.put(QStringLiteral("appInfoLocalizations"), QStringLiteral("il2-en"),
              QJsonObject{{"locale", "en-US"}, {"name", "Old Timer"}},
              to(QStringLiteral("appInfo"), QStringLiteral("appInfos"), QStringLiteral("info-2")));
    }
};

} // namespace fixtures
