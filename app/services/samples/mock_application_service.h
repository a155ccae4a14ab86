/*
 * Declares a final implementation of the ApplicationService interface that answers from memory,
 * behind the same signatures a caller would use with any other implementation. Each operation is
 * an override that returns a QCoro task, so callers await it and handle its result in the usual
 * way. Arguments are taken by value, so a coroutine keeps its own copies and a caller may pass
 * temporaries.
 */
#pragma once

#include "application_service.h"

namespace tessaro {

// The in-memory application service: two sample apps, fixed sample replies,
// and every write printed to the console instead of sent. Screens see it
// whenever no live service has been set up.
class MockApplicationService final : public ApplicationService {
    Q_OBJECT
public:
    explicit MockApplicationService(QObject *parent = nullptr)
        : ApplicationService(parent)
    {
    }

    // These are namespace-level constants with dynamic initialisation, so the initialiser of a
    // static in another source file must not read them: the order between files is not fixed.
    static const QString kFirstSampleAppId;
    static const QString kSecondSampleAppId;

    // Returns at once; the sample apps replace `apps` on the next turn of the
    // event loop.
    QCoro::Task<void> loadApps() override;
    QCoro::Task<AppStore::AppPtr> populateAppDetails(QString appId) override;

    QCoro::Task<ApiListDocument> fetchAppInfoLocalization(QString appInfoId, QString locale) override;
    // Both URLs are optional, so a caller can pass one and leave the other as nullopt.
    QCoro::Task<void> updateAppPrivacy(QString localizationId, std::optional<QString> privacyPolicyURL,
                                       std::optional<QString> privacyChoicesURL) override;
    QCoro::Task<void> updateContentRights(QString appId, ContentRightsDeclaration contentRightsDeclaration) override;
    QCoro::Task<void> updateBasicAppInformation(QString localizationId, QString name,
                                                std::optional<QString> subtitle) override;
    // Two ids of the same type come first, the app info localization before the version
    // localization, and five optional texts follow. The compiler accepts them in any order, so
    // check the positions at each call.
    QCoro::Task<void> updateLocalization(QString appInfoLocalizationId, QString localizationId,
                                         std::optional<QString> description, std::optional<QString> promotionalText,
                                         std::optional<QString> keywords, std::optional<QString> marketingURL,
                                         std::optional<QString> supportURL,
                                         std::optional<QString> privacyPolicyURL) override;
    QCoro::Task<void> updateVersion(QString versionId, std::optional<QString> copyright,
                                    std::optional<QString> releaseType) override;
    QCoro::Task<void> updateAppInformation(QString appInfoId, std::optional<QString> primaryCategory,
                                           std::optional<QString> secondaryCategory) override;

    QCoro::Task<void> updateAgeRatingDeclaration(QString id, ApiResource declaration) override;
    QCoro::Task<std::optional<QString>> fetchAgeRatingDeclaration(QString appInfoId) override;

    QCoro::Task<void> updatePrimaryLocale(QString appId, QString locale) override;
    // The result carries two parts, a resource and a document, while provideAppInfoLocalization
    // answers with a single resource.
    QCoro::Task<std::pair<ApiResource, ApiDocument>>
    createAppStoreVersionLocalization(QString locale, LocalizationContent content) override;
    QCoro::Task<ApiResource> provideAppInfoLocalization(QString locale, LocalizationContent content) override;
    // The optional result lets a locale without a localization be answered as nullopt, apart from
    // an error.
    QCoro::Task<std::optional<ApiResource>> fetchAppStoreVersionLocalization(QString appStoreVersionId,
                                                                             QString locale) override;
    QCoro::Task<void> deleteAppStoreVersionLocalization(QString id) override;
    QCoro::Task<void> deleteAppInfoLocalization(QString id) override;

    // `buildId` may be nullopt, so callers can pass "no build" without inventing an id.
    QCoro::Task<ApiDocument> updateBuild(QString appStoreVersionId, std::optional<QString> buildId) override;
    QCoro::Task<ApiListDocument> fetchBuilds(QString appId, QString version, QString platform) override;
};

} // namespace tessaro
