/*
 * Seeds a fake App Store Connect server with one app and its version, age rating, app info and two
 * localizations, then loads that app through the real service. A test may change
 * declaresContentRights before calling start, then works with service and app, and reads the
 * recorded requests afterwards. Calling stop tears everything down and restores the default.
 */
#pragma once

#include "app_store_app.h"
#include "asc_fixture.h"
#include "default_application_service.h"
#include "wait_for.h"

#include <memory>

namespace fixtures {

// One editable app on the fake service, loaded through the service layer so
// every id the editor sends was decoded from a reply.
struct ComplianceFixture {
    AscFixture asc;
    std::shared_ptr<tessaro::DefaultApplicationService> service;
    tessaro::AppStore::AppPtr app;
    // An app that never answered the content rights question has no
    // declaration at all in App Store Connect.
    bool declaresContentRights = true;

    // Returns false when the fake does not start or when the app comes back null. In the second
    // case the fake and the service stay up until stop is called.
    bool start(std::chrono::milliseconds transferTimeout = tessaro::NetworkRequestExecutor::kDefaultTransferTimeout)
    {
        if (!asc.start(transferTimeout))
            return false;
        auto &s = *asc.server;
        QJsonObject appAttributes{
            {"name", "Tessaro Notes"}, {"bundleId", "com.example.notes"}, {"sku", "NOTES"}, {"primaryLocale", "en-US"}};
        // The attribute is left out entirely, not sent as null or as an empty text.
        if (declaresContentRights)
            appAttributes.insert("contentRightsDeclaration", "DOES_NOT_USE_THIRD_PARTY_CONTENT");
        s.put(u"apps"_qs, u"app-1"_qs, appAttributes);
        s.put(u"appStoreVersions"_qs, u"v-1"_qs,
              QJsonObject{{"platform", "IOS"},
                          {"versionString", "1.0"},
                          {"appVersionState", "PREPARE_FOR_SUBMISSION"},
                          {"appStoreState", "PREPARE_FOR_SUBMISSION"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        // Mixes text answers with a boolean one. The id must match the relationship set on the app
        // info below.
        s.put(u"ageRatingDeclarations"_qs, u"ard-1"_qs,
              QJsonObject{{"violenceCartoonOrFantasy", "NONE"}, {"gambling", false}, {"contests", "FREQUENT"}});
        QJsonObject relationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
        relationships.insert("ageRatingDeclaration",
                             fakes::FakeAscServer::toOne(u"ageRatingDeclarations"_qs, u"ard-1"_qs));
        // A to-many relationship is an array of type and id pairs. Both ids must match the
        // localizations stored below.
        relationships.insert(
            "appInfoLocalizations",
            QJsonObject{{"data", QJsonArray{QJsonObject{{"type", "appInfoLocalizations"}, {"id", "il-en"}},
                                            QJsonObject{{"type", "appInfoLocalizations"}, {"id", "il-fr"}}}}});
        s.put(u"appInfos"_qs, u"info-1"_qs,
              QJsonObject{{"state", "PREPARE_FOR_SUBMISSION"}, {"appStoreAgeRating", "FOUR_PLUS"}}, relationships);
        s.put(u"appInfoLocalizations"_qs, u"il-en"_qs,
              QJsonObject{{"locale", "en-US"},
                          {"name", "Tessaro Notes"},
                          {"privacyPolicyUrl", "https://example.com/privacy"},
                          {"privacyChoicesUrl", "https://example.com/choices"}},
              AscFixture::to(u"appInfo"_qs, u"appInfos"_qs, u"info-1"_qs));
        // French has no privacyChoicesUrl, which gives one localization with the link and one
        // without.
        s.put(
            u"appInfoLocalizations"_qs, u"il-fr"_qs,
            QJsonObject{{"locale", "fr-FR"}, {"name", "Notes"}, {"privacyPolicyUrl", "https://example.fr/vie-privee"}},
            AscFixture::to(u"appInfo"_qs, u"appInfos"_qs, u"info-1"_qs));

        service = std::make_shared<tessaro::DefaultApplicationService>(asc.provider);
        testing::waitFor(service->loadApps());
        app = testing::waitFor(service->populateAppDetails(u"app-1"_qs));
        // Drops the requests made while loading, so a test sees only what it caused itself.
        asc.server->clearRequests();
        return app != nullptr;
    }

    void stop()
    {
        declaresContentRights = true;
        // The app and the service go before the fake, since the service was built on its provider.
        app.reset();
        service.reset();
        asc.stop();
    }

    // The writes the fake received, as {"method path": body}.
    QStringList requestLines() const
    {
        QStringList lines;
        // Lines keep the recorded order. The question mark appears only with a query: "GET
        // /a?x=1", but "GET /a" without one.
        for (const fakes::RecordedRequest &request : asc.server->requests())
            lines.append(request.method + u' ' + request.path +
                         (request.query.isEmpty() ? QString() : u'?' + request.query));
        return lines;
    }
};

} // namespace fixtures
