#pragma once

#include "app_details.h"
#include "app_store_app.h"

namespace tessaro {

// Builds a fresh model object graph from detail records; the records are not
// changed. The selected version of a converted app is a separate object from
// the equal element of its versions.
AppStore::AppPtr toAppStoreApp(const AppDetails &details);
AppStore::AppStoreVersionPtr toAppStoreVersion(const AppVersionDetails &details);

// A record's release type text; anything but the three API values is None.
ReleaseType releaseTypeFromRecord(const std::optional<QString> &text);

} // namespace tessaro
