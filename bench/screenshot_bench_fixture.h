#pragma once

// What the screenshot benches share: an entity with nothing behind it, and a way to let
// the work it starts settle before timing.
#include "app_screenshots.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace tessaro::bench {

// Nothing behind it: the grid only reads the entity's list.
class NoRepository final : public AppScreenshotsRepository, public AppStoreVersionsRepository {
public:
    QCoro::Task<AppScreenshotList> loadScreenshots(ScreenshotDisplayType, QString) override { co_return {}; }
    QCoro::Task<ScreenshotsByType> loadAllScreenshots(QString) override { co_return {}; }
    QCoro::Task<AppScreenshotPtr> uploadScreenshot(AppScreenshotPtr screenshot, ScreenshotDisplayType, QString,
                                                   UploadProgressHandler) override
    {
        co_return screenshot;
    }
    QCoro::Task<void> deleteScreenshot(QString) override { co_return; }
    QCoro::Task<void> reorderScreenshots(AppScreenshotList, ScreenshotDisplayType, QString) override { co_return; }
    QCoro::Task<void> createScreenshotSet(ScreenshotDisplayType, QString) override { co_return; }
    QCoro::Task<QList<asc::AppStoreVersionLocalization>> fetchLocalizations(QString) override { co_return {}; }
};

inline void settle()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// An entity over `list`, shown as `type`, with the work its creation started done.
inline std::shared_ptr<AppScreenshots> entityShowing(ScreenshotDisplayType type, const AppScreenshotList &list)
{
    auto repository = std::make_shared<NoRepository>();
    auto entity = AppScreenshots::create(nullptr, repository, repository);
    settle();
    entity->displayType.load(type);
    entity->screenshots.load(list);
    return entity;
}

} // namespace tessaro::bench
