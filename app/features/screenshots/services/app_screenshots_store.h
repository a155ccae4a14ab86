#pragma once

#include "app_store_app.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tessaro {

class AppScreenshots;
class AscRequestProvider;

// The screenshots of each app version and store language the user has opened, kept for as
// long as the application runs: uploads running or failed, their Retry and the report of
// what did not get in belong to the screenshots, not to the screen that showed them, and
// are there again when the user comes back to that version. Main thread.
class AppScreenshotsStore {
public:
    using Factory = std::function<std::shared_ptr<AppScreenshots>()>;

    // The entity of the app's current version in its current store language, as `provider`
    // reaches it: the one kept, or one `make` builds (and that is kept from now on). None
    // without a current version.
    std::shared_ptr<AppScreenshots> entityFor(const AppStore::AppPtr &app,
                                              const std::shared_ptr<AscRequestProvider> &provider,
                                              const Factory &make);

private:
    // Each entity holds its app, version and language: the app object itself, not its id,
    // tells which is which, as an app loaded anew is another object.
    struct Kept {
        std::weak_ptr<AscRequestProvider> provider;
        std::shared_ptr<AppScreenshots> entity;
    };
    std::vector<Kept> m_kept;
};

} // namespace tessaro
