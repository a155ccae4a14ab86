#pragma once

#include <QString>

#include <optional>

namespace tessaro {

namespace AppStore {
class App;
}

// The window title for the selected app: its display name, with " v" and the
// current version's number when there is one; "Select an App" without an app.
QString navigationTitleText(const AppStore::App *selectedApp);

// The symbol standing for an App Store Connect platform value ("IOS",
// "MAC_OS", ...); the phone for none or an unknown value.
QString platformSymbolName(const std::optional<QString> &platform);

} // namespace tessaro
