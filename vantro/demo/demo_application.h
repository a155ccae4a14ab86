#pragma once

class QWidget;

namespace vantro::demo {

// The look the demonstration runs with: the platform-neutral style, the light
// palette, and the keyboard focus ring every control shows once Tab is used,
// so a flat button reached by Tab shows that Space would press it.
void setUpDemoApplication();

// Opens the demonstration window as large as it likes where the screen has
// the room, inside the screen's available area always (with room for the
// window system's title bar), so its bottom row of buttons is never cut.
void showDemoWindow(QWidget &window);

} // namespace vantro::demo
