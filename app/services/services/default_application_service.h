/*
 * Declares the concrete service behind the ApplicationService interface, with nearly every
 * operation an asynchronous QCoro task that a caller awaits for its result or completion. Reads
 * hand back API documents, resources or optional values, while loading and refreshing work on
 * shared app models through the private helpers. The API object and the three specialised services
 * are held by shared pointer for the lifetime of the service, next to one concurrency limit.
 * Member coroutines reach all of these through a plain this pointer, so the object has to outlive
 * every task still pending on it.
 */
#pragma once

#include "app_catalogue_loader.h"
#include "application_service.h"

#include <memory>

namespace tessaro {

// Forward declarations are enough here because both types appear only inside shared_ptr; code that
// calls their members needs the full definitions.
class AscRequestProvider;
class AppStoreConnectAPI;

// The live application service over one request provider. It loads the
// catalogue, refreshes one app in place, and passes every write on to the
// specialised service for it. All model changes happen on the main thread,
// where its coroutines resume.
class DefaultApplicationService final : public ApplicationService {
    Q_OBJECT
public:
    // A non-null parent deletes this object along with itself, so a parented instance must not
    // also be owned by a smart pointer.
    explicit DefaultApplicationService(std::shared_ptr<AscRequestProvider> provider, QObject *parent = nullptr);
    ~DefaultApplicationService() override;

    // Bounds the per-app versions requests of one catalogue load.
    void setMaxConcurrentRequests(int count) { m_maxConcurrentRequests = count; }

    QCoro::Task<void> loadApps() override;
    // The id is taken by value, as in the other tasks, so the coroutine frame keeps its own copy
    // across suspensions; a reference could dangle once the caller's string is gone.
    QCoro::Task<AppStore::AppPtr> populateAppDetails(QString appId) override;

    QCoro::Task<ApiListDocument> fetchAppInfoLocalization(QString appInfoId, QString locale) override;
    // Each URL can be absent, which is a different input from a present but empty string; keep the
    // two apart when passing them on.
    QCoro::Task<void> updateAppPrivacy(QString localizationId, std::optional<QString> privacyPolicyURL,
                                       std::optional<QString> privacyChoicesURL) override;
    QCoro::Task<void> updateContentRights(QString appId, ContentRightsDeclaration contentRightsDeclaration) override;
    // The optional result lets a caller tell an app with no declaration value from one that has
    // any of the enum's values.
    QCoro::Task<std::optional<ContentRightsDeclaration>> fetchContentRights(QString appId) override;
    QCoro::Task<void> updateBasicAppInformation(QString localizationId, QString name,
                                                std::optional<QString> subtitle) override;
    QCoro::Task<void> updateLocalization(QString appInfoLocalizationId, QString localizationId,
                                         std::optional<QString> description, std::optional<QString> promotionalText,
                                         std::optional<QString> keywords, std::optional<QString> marketingURL,
                                         std::optional<QString> supportURL,
                                         std::optional<QString> privacyPolicyURL) override;
    QCoro::Task<void> updateVersion(QString versionId, std::optional<QString> copyright,
                                    std::optional<QString> releaseType) override;
    QCoro::Task<void> updateAppInformation(QString appInfoId, std::optional<QString> primaryCategory,
                                           std::optional<QString> secondaryCategory) override;
    QCoro::Task<std::optional<AppInfoCategoryIds>> fetchAppInfoCategories(QString appId, QString appInfoId) override;
    QCoro::Task<void> updateAgeRatingDeclaration(QString id, ApiResource declaration) override;
    QCoro::Task<std::optional<QString>> fetchAgeRatingDeclaration(QString appInfoId) override;
    QCoro::Task<void> updatePrimaryLocale(QString appId, QString locale) override;
    // Both results arrive from one await: the resource first, the document second.
    QCoro::Task<std::pair<ApiResource, ApiDocument>>
    createAppStoreVersionLocalization(QString locale, LocalizationContent content) override;
    QCoro::Task<ApiResource> provideAppInfoLocalization(QString locale, LocalizationContent content) override;
    QCoro::Task<std::optional<ApiResource>> fetchAppStoreVersionLocalization(QString appStoreVersionId,
                                                                             QString locale) override;
    QCoro::Task<void> deleteAppStoreVersionLocalization(QString id) override;
    QCoro::Task<void> deleteAppInfoLocalization(QString id) override;
    QCoro::Task<ApiDocument> updateBuild(QString appStoreVersionId, std::optional<QString> buildId) override;
    QCoro::Task<ApiListDocument> fetchBuilds(QString appId, QString version, QString platform) override;
    // GET /v1/apps/{id}/appStoreVersions for every version's state, then the
    // population of the app.
    QCoro::Task<void> refreshReviewStates(QString appId) override;

private:
    QCoro::Task<AppStore::AppPtr> populate(QString appId);
    // Takes the version reply and the submissions as ready documents, by value, so they stay alive
    // in the frame while the refresh is suspended.
    QCoro::Task<void> refreshVersion(AppStore::AppPtr app, QString versionId, ApiDocument versionReply,
                                     ApiListDocument submissions);
    // An ordinary function, not a task: it finishes before returning, so const references to the
    // app and the reply are sufficient.
    void applyAppInfos(const AppStore::AppPtr &app, const ApiListDocument &reply);

    std::shared_ptr<AppStoreConnectAPI> m_api;
    std::shared_ptr<ApplicationInfoService> m_applicationInfoService;
    std::shared_ptr<AvailableLanguageService> m_availableLanguageService;
    std::shared_ptr<AvailableBuildsService> m_availableBuildService;
    // Starts at the repository's own default and is replaced by the setter, which stores the count
    // as given with no range check.
    int m_maxConcurrentRequests = AppConnectAppDetailsRepository::kDefaultMaxConcurrentRequests;
};

} // namespace tessaro
