#pragma once

#include "app_screenshots_repository.h"
#include "asset_upload_client.h"

#include <QHash>

#include <chrono>
#include <memory>

namespace tessaro {

class AscRequestProvider;

// Sends the file's bytes as the upload operations prescribe, one part after another, each
// read from disk when it is sent; `progress` gets the fraction sent after each part. Throws
// ScreenshotUploadError (a refused part, an unusable operation) or ScreenshotFileError.
QCoro::Task<void> sendAssetParts(std::shared_ptr<AssetUploadClient> uploads, QString path,
                                 QList<asc::UploadOperation> operations, UploadProgressHandler progress);

// The live screenshot repository over the App Store Connect request provider. Asset bytes
// go through its own upload client, never through the provider. Keeps nothing between calls
// but the ids of the sets it has read or made (setIds()), so that a batch of uploads into one
// set asks for them once rather than once a file.
class AppStoreConnectAppScreenshotsRepository final : public AppScreenshotsRepository {
public:
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    static constexpr int kMaxPollAttempts = 30;
    static constexpr std::chrono::milliseconds kPollPause{2000};

    explicit AppStoreConnectAppScreenshotsRepository(std::shared_ptr<AscRequestProvider> provider,
                                                     std::shared_ptr<AssetUploadClient> uploads = nullptr,
                                                     Sleeper sleeper = nullptr);

    QCoro::Task<AppScreenshotList> loadScreenshots(ScreenshotDisplayType displayType, QString localizationId) override;
    QCoro::Task<ScreenshotsByType> loadAllScreenshots(QString localizationId) override;
    QCoro::Task<AppScreenshotPtr> uploadScreenshot(AppScreenshotPtr screenshot, ScreenshotDisplayType displayType,
                                                   QString localizationId, UploadProgressHandler progress) override;
    QCoro::Task<void> deleteScreenshot(QString id) override;
    QCoro::Task<void> reorderScreenshots(AppScreenshotList screenshots, ScreenshotDisplayType displayType,
                                         QString localizationId) override;
    QCoro::Task<void> createScreenshotSet(ScreenshotDisplayType displayType, QString localizationId) override;

private:
    std::shared_ptr<AscRequestProvider> m_provider;
    std::shared_ptr<AssetUploadClient> m_uploads;
    Sleeper m_sleeper;
};

class AppStoreConnectAppStoreVersionsRepository final : public AppStoreVersionsRepository {
public:
    explicit AppStoreConnectAppStoreVersionsRepository(std::shared_ptr<AscRequestProvider> provider);
    QCoro::Task<QList<asc::AppStoreVersionLocalization>> fetchLocalizations(QString appStoreVersionId) override;

private:
    std::shared_ptr<AscRequestProvider> m_provider;
};

// Fixed in-memory samples.
class MockAppScreenshotsRepository final : public AppScreenshotsRepository {
public:
    QCoro::Task<AppScreenshotList> loadScreenshots(ScreenshotDisplayType displayType, QString localizationId) override;
    QCoro::Task<ScreenshotsByType> loadAllScreenshots(QString localizationId) override;
    QCoro::Task<AppScreenshotPtr> uploadScreenshot(AppScreenshotPtr screenshot, ScreenshotDisplayType displayType,
                                                   QString localizationId, UploadProgressHandler progress) override;
    QCoro::Task<void> deleteScreenshot(QString id) override;
    QCoro::Task<void> reorderScreenshots(AppScreenshotList screenshots, ScreenshotDisplayType displayType,
                                         QString localizationId) override;
    QCoro::Task<void> createScreenshotSet(ScreenshotDisplayType displayType, QString localizationId) override;
};

class MockAppStoreVersionsRepository final : public AppStoreVersionsRepository {
public:
    QCoro::Task<QList<asc::AppStoreVersionLocalization>> fetchLocalizations(QString appStoreVersionId) override;
};

} // namespace tessaro
