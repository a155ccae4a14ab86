#pragma once

#include <functional>

class QWidget;

namespace tessaro {

// Whether the object store has work that a quit must end first: an upload
// running or waiting, or a request in flight.
bool objectStoreWorkRuns();

// Before the application's window closes. When uploads run, asks over
// `window` whether to stop them; keeping them calls nothing. Otherwise, or
// once the user chose to stop, stops every upload and request of the object
// store and calls `proceed` after all of them have ended, so that none is
// left waiting for an answer when the application quits.
void stopObjectStoreWorkBeforeQuit(QWidget *window, std::function<void()> proceed);

} // namespace tessaro
