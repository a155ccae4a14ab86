#pragma once

class QWidget;

namespace tessaro {

class TessaroApp;
class UserSettings;

// Shows the application's first window once the stored key profiles are known.
//
// What the first window shows depends on the stored profiles, and reading them
// is a round trip to the keychain service. The caller starts the settings' load
// first and builds the window while it is in flight; this waits, processing
// events, until the profiles have been read (the load goes on with the items of
// the older single-key form meanwhile), then evaluates the connection and shows
// the window. Nothing is shown before the profiles are known, so a returning
// user never sees the welcome flow flash and a new user sees it first.
void showFirstWindowWhenProfilesAreRead(UserSettings &settings, TessaroApp &app, QWidget &window);

} // namespace tessaro
