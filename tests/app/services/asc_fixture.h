#pragma once

#include "api_transport.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "fake_asc_server.h"
#include "network_request_executor.h"
#include "test_keys.h"
#include "wait_for.h"

#include <QJsonObject>

#include <chrono>
#include <memory>

namespace fixtures {

// A fake App Store Connect on loopback and a request provider signed for it.
struct AscFixture {
    fakes::TestKeyPair key = fakes::generateEcKey();
    std::unique_ptr<fakes::FakeAscServer> server;
    std::shared_ptr<tessaro::AscRequestProvider> provider;

    bool start(std::chrono::milliseconds transferTimeout = tessaro::NetworkRequestExecutor::kDefaultTransferTimeout)
    {
        server = std::make_unique<fakes::FakeAscServer>(fakes::FakeAscServer::Credentials{
            QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"), key.publicKeyPem});
        if (!server->start())
            return false;
        provider = std::make_shared<tessaro::AscRequestProvider>(
            tessaro::ApiConfiguration{QStringLiteral("issuer-1"), QStringLiteral("KEY1234567"), key.privateKeyBase64(),
                                      1200},
            std::make_shared<tessaro::NetworkRequestExecutor>(transferTimeout), server->baseUrl());
        return true;
    }

    void stop()
    {
        provider.reset();
        server.reset();
    }

    // A stored resource as the application meets it: read back and decoded, so
    // its id and relationship ids are heap strings. Ids written as literals
    // hide memory faults (Qt never frees a literal), so service calls under test
    // take their ids from here. The read is dropped from the fake's request list.
    // `query` as the request sends it: a relationship names what it links only where
    // the query includes it.
    tessaro::ApiResource fetched(const QString &type, const QString &id, QList<QPair<QString, QString>> query = {})
    {
        const tessaro::asc::WireRequest wire{"GET", tessaro::asc::resourcePath(QStringLiteral("/v1/") + type, id),
                                             std::move(query), std::nullopt};
        const tessaro::ApiDocument reply = testing::waitFor(tessaro::sendForResource(provider, wire));
        server->clearRequests();
        return reply.data;
    }

    static QJsonObject to(const QString &name, const QString &type, const QString &id)
    {
        return QJsonObject{{name, fakes::FakeAscServer::toOne(type, id)}};
    }

    // An app with `versionCount` versions named "<id>-v<n>", version strings "1.<n>".
    void putApp(const QString &id, const QString &bundleId, int versionCount, const QString &primaryLocale = {})
    {
        QJsonObject attributes{{QStringLiteral("name"), QStringLiteral("App ") + id},
                               {QStringLiteral("bundleId"), bundleId},
                               {QStringLiteral("sku"), QStringLiteral("SKU-") + id}};
        if (!primaryLocale.isEmpty())
            attributes.insert(QStringLiteral("primaryLocale"), primaryLocale);
        server->put(QStringLiteral("apps"), id, attributes);
        for (int n = 1; n <= versionCount; ++n)
            server->put(QStringLiteral("appStoreVersions"), QStringLiteral("%1-v%2").arg(id).arg(n),
                        QJsonObject{{QStringLiteral("platform"), QStringLiteral("IOS")},
                                    {QStringLiteral("versionString"), QStringLiteral("1.%1").arg(n)},
                                    {QStringLiteral("appVersionState"), QStringLiteral("READY_FOR_SALE")}},
                        to(QStringLiteral("app"), QStringLiteral("apps"), id));
    }
};

} // namespace fixtures
