#pragma once

#include "fake_asc_server.h"

#include <QDateTime>
#include <QJsonObject>

// Builds, beta testing and review submissions of the preview account's first two
// apps ("a1" with versions 2.0, 1.9 and 1.8; "a2" with 3.1), for the release
// editor and the App Review and TestFlight screens.
inline void seedReleaseData(fakes::FakeAscServer &server)
{
    using fakes::FakeAscServer;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto iso = [](const QDateTime &date) { return date.toString(Qt::ISODate); };
    const auto withDate = [&](const QString &id, int daysAgo) {
        if (auto version = server.resource(QStringLiteral("appStoreVersions"), id)) {
            QJsonObject attributes = version->value(QStringLiteral("attributes")).toObject();
            attributes.insert(QStringLiteral("createdDate"), iso(now.addDays(-daysAgo)));
            version->insert(QStringLiteral("attributes"), attributes);
            server.put(*version);
        }
    };
    withDate(QStringLiteral("a1-v1"), 3);
    withDate(QStringLiteral("a1-v2"), 45);
    withDate(QStringLiteral("a1-v3"), 80);
    withDate(QStringLiteral("a2-v1"), 6);

    server.put(QStringLiteral("preReleaseVersions"), QStringLiteral("a1-pre-2.0"),
               QJsonObject{{"version", "2.0"}, {"platform", "IOS"}},
               QJsonObject{{"app", FakeAscServer::toOne("apps", "a1")}});
    struct Build {
        const char *id;
        const char *number;
        int uploadedHoursAgo;
        int expiresInDays;
        const char *state;
        const char *audience;
    };
    const Build builds[] = {{"a1-build", "42", 24 * 12, 78, "VALID", "APP_STORE_ELIGIBLE"},
                            {"a1-b-44", "44", 26, 5, "VALID", "APP_STORE_ELIGIBLE"},
                            {"a1-b-45", "45", 3, 89, "PROCESSING", "INTERNAL_ONLY"}};
    for (const Build &build : builds) {
        QJsonObject relationships{{"app", FakeAscServer::toOne("apps", "a1")},
                                  {"preReleaseVersion", FakeAscServer::toOne("preReleaseVersions", "a1-pre-2.0")}};
        const QString id = QString::fromLatin1(build.id);
        if (id == u"a1-b-44") {
            relationships.insert("buildBetaDetail", FakeAscServer::toOne("buildBetaDetails", "a1-bbd-44"));
            relationships.insert("betaAppReviewSubmission",
                                 FakeAscServer::toOne("betaAppReviewSubmissions", "a1-bar-44"));
        }
        QJsonObject attributes{{"version", build.number},
                               {"uploadedDate", iso(now.addSecs(-3600 * build.uploadedHoursAgo))},
                               {"expirationDate", iso(now.addDays(build.expiresInDays))},
                               {"expired", false},
                               {"minOsVersion", "17.0"},
                               {"processingState", build.state},
                               {"buildAudienceType", build.audience}};
        // Every build carries the app's icon, as the catalogue shows the newest one's.
        if (auto attached = server.resource(QStringLiteral("builds"), QStringLiteral("a1-build")))
            attributes.insert("iconAssetToken", attached->value("attributes").toObject().value("iconAssetToken"));
        server.put(QStringLiteral("builds"), id, attributes, relationships);
    }
    server.put(QStringLiteral("buildBetaDetails"), QStringLiteral("a1-bbd-44"),
               QJsonObject{{"internalBuildState", "IN_BETA_TESTING"}, {"externalBuildState", "IN_BETA_TESTING"}});
    server.put(QStringLiteral("betaAppReviewSubmissions"), QStringLiteral("a1-bar-44"),
               QJsonObject{{"betaReviewState", "APPROVED"}, {"submittedDate", iso(now.addDays(-1))}});

    const auto group = [&](const char *id, const char *name, bool internal, bool publicLink) {
        server.put(QStringLiteral("betaGroups"), QString::fromLatin1(id),
                   QJsonObject{{"name", name}, {"isInternalGroup", internal}, {"publicLinkEnabled", publicLink}},
                   QJsonObject{{"app", FakeAscServer::toOne("apps", "a1")}});
    };
    group("a1-g1", "Internal Testers", true, false);
    group("a1-g2", "External Beta", false, true);
    group("a1-g3", "QA Team", true, false);
    server.put(QStringLiteral("betaAppLocalizations"), QStringLiteral("a1-bal-en"),
               QJsonObject{{"locale", "en-US"},
                           {"description", "Try the new radar map and hourly alerts before they ship."},
                           {"feedbackEmail", "beta@alpine.example"}},
               QJsonObject{{"app", FakeAscServer::toOne("apps", "a1")}});

    const auto submission = [&](const char *id, const char *app, const char *state, int daysAgo, const char *version) {
        QJsonObject attributes{{"platform", "IOS"}, {"state", state}};
        if (daysAgo >= 0)
            attributes.insert("submittedDate", iso(now.addDays(-daysAgo)));
        server.put(QStringLiteral("reviewSubmissions"), QString::fromLatin1(id), attributes,
                   QJsonObject{{"app", FakeAscServer::toOne("apps", app)},
                               {"appStoreVersionForReview", FakeAscServer::toOne("appStoreVersions", version)}});
    };
    submission("a1-rs-19", "a1", "COMPLETE", 40, "a1-v2");
    submission("a1-rs-18", "a1", "COMPLETE", 75, "a1-v3");
    submission("a2-rs-31", "a2", "WAITING_FOR_REVIEW", 1, "a2-v1");
}
