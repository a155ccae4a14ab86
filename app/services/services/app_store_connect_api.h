#pragma once

#include "api_resource.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>
#include <optional>

namespace tessaro {

class AscRequestProvider;

// The gateway of the reads that load the account's data and of the few
// writes the information service sends as whole documents. Each call sends
// exactly one request and returns the decoded reply unchanged; failures of the
// request provider (transport, timeout, error status, undecodable reply)
// reach the caller unchanged. Holds no state besides the provider, which it
// keeps alive for as long as any of its requests runs.
class AppStoreConnectAPI {
public:
    explicit AppStoreConnectAPI(std::shared_ptr<AscRequestProvider> provider);

    // GET /v1/appCategories?limit=1: a key check; only success matters.
    QCoro::Task<ApiListDocument> fetchAppCategories();
    // The first page of at most 200 apps by bundle id, with up to 10 versions each.
    QCoro::Task<ApiListDocument> fetchApps();
    QCoro::Task<ApiListDocument> fetchAppStoreVersions(QString appId);
    // `platform` filters only when it is one the service knows.
    QCoro::Task<ApiListDocument> fetchReviewSubmissions(QString appId, std::optional<QString> platform,
                                                        std::optional<QStringList> states);
    QCoro::Task<ApiDocument> fetchAppStoreVersion(QString id);
    QCoro::Task<ApiListDocument> fetchAppInfos(QString appId);

    // Absent texts are left out. For the two URLs the empty text clears the
    // URL (sent as null) and a text that is no URL is refused with
    // InvalidInputError before anything is sent.
    QCoro::Task<ApiDocument> updateAppStoreVersionLocalization(QString id, std::optional<QString> description,
                                                               std::optional<QString> promotionalText,
                                                               std::optional<QString> keywords,
                                                               std::optional<QString> marketingURL,
                                                               std::optional<QString> supportURL);
    // The empty text clears the URL (null); an invalid one is refused.
    QCoro::Task<void> updateAppInfoLocalizationPrivacyPolicyURL(QString id, QString privacyPolicyURL);
    // Only the sides given go out (asc::UpdateAppInfoCategories::changing).
    QCoro::Task<ApiDocument> updateAppInfoCategories(QString appInfoId, std::optional<QString> primaryCategoryId,
                                                     std::optional<QString> secondaryCategoryId);

    const std::shared_ptr<AscRequestProvider> &provider() const { return m_provider; }

private:
    std::shared_ptr<AscRequestProvider> m_provider;
};

} // namespace tessaro
