#pragma once

#include "app_store_app.h"

namespace tessaro {

// A sample app for previews and sample entities: one app info with an "en-US"
// localization (primary category "6002"), one version "1.0.0" on "iOS" in
// READY_FOR_SALE with no release type and the earliest release date now, one
// "en-US" version localization, one primary build "1.0.0" with id "1". A new
// object on every call.
AppStore::AppPtr makeMockApp();

} // namespace tessaro
