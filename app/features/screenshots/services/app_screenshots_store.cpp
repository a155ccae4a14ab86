#include "app_screenshots_store.h"

#include "app_screenshots.h"

#include <algorithm>

namespace tessaro {

std::shared_ptr<AppScreenshots> AppScreenshotsStore::entityFor(const AppStore::AppPtr &app,
                                                               const std::shared_ptr<AscRequestProvider> &provider,
                                                               const Factory &make)
{
    const AppStore::AppStoreVersionPtr version = app ? app->currentVersion() : nullptr;
    if (!version)
        return make();
    // What belonged to a connection that is gone can never be shown again.
    std::erase_if(m_kept, [](const Kept &kept) { return kept.provider.expired(); });
    const QString locale = AppScreenshots::storeLocaleOf(app);
    const auto found = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &kept) {
        return kept.entity->app() == app && kept.provider.lock() == provider &&
               kept.entity->versionId() == version->id() && kept.entity->locale() == locale;
    });
    if (found != m_kept.end())
        return found->entity;
    // Made now, it takes the version and language just looked for.
    std::shared_ptr<AppScreenshots> entity = make();
    if (entity)
        m_kept.push_back({provider, entity});
    return entity;
}

} // namespace tessaro
