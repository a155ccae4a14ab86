#pragma once

#include "app_screenshot.h"
#include "screenshot_set_ids.h"

#include "asc_models.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tessaro {

using ScreenshotsByType = QMap<ScreenshotDisplayType, AppScreenshotList>;
// Receives the fraction of a file sent so far, 0 to 1.
using UploadProgressHandler = std::function<void(double)>;

// The screenshot sets and screenshots of one app store version localization.
// A display type needs a set (createScreenshotSet) before screenshots of it are uploaded
// or reordered; otherwise those fail with ScreenshotUploadError::screenshotSetNotFound.
class AppScreenshotsRepository {
public:
    virtual ~AppScreenshotsRepository() = default;
    virtual QCoro::Task<AppScreenshotList> loadScreenshots(ScreenshotDisplayType displayType,
                                                           QString localizationId) = 0;
    virtual QCoro::Task<ScreenshotsByType> loadAllScreenshots(QString localizationId) = 0;
    // Reserves, uploads the parts, commits with the checksum and waits until processed;
    // returns the processed screenshot. The given screenshot is only read.
    virtual QCoro::Task<AppScreenshotPtr> uploadScreenshot(AppScreenshotPtr screenshot,
                                                           ScreenshotDisplayType displayType, QString localizationId,
                                                           UploadProgressHandler progress) = 0;
    virtual QCoro::Task<void> deleteScreenshot(QString id) = 0;
    // Sends the server ids of `screenshots` in order; ones without a server id are left out.
    virtual QCoro::Task<void> reorderScreenshots(AppScreenshotList screenshots, ScreenshotDisplayType displayType,
                                                 QString localizationId) = 0;
    virtual QCoro::Task<void> createScreenshotSet(ScreenshotDisplayType displayType, QString localizationId) = 0;

    // The sets known to be there, as this repository last read, made or found them gone:
    // what the entity and its views go by. Calls still running share it.
    const std::shared_ptr<ScreenshotSetIds> &setIds() const { return m_setIds; }

protected:
    const std::shared_ptr<ScreenshotSetIds> m_setIds = std::make_shared<ScreenshotSetIds>();
};

// The localizations of one app store version.
class AppStoreVersionsRepository {
public:
    virtual ~AppStoreVersionsRepository() = default;
    // The version's localizations; a failed request throws (an empty list would read as none).
    virtual QCoro::Task<QList<asc::AppStoreVersionLocalization>> fetchLocalizations(QString appStoreVersionId) = 0;
};

} // namespace tessaro
