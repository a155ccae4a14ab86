#pragma once

#include <QVariant>
#include <QWidget>

namespace tessaro::kit {

// The application's quit key closes the main window, which asks about the
// edits it tracks. A window of its own holds what that question cannot name
// (a name half typed into a prompt, a question waiting for its answer), so
// it keeps the key unless it says the main window's question covers all it
// holds, as a sheet whose edits the main window tracks does.
inline constexpr char kQuitKeyPassesThrough[] = "tessaroQuitKeyPassesThrough";

inline void letQuitKeyThrough(QWidget *window) { window->setProperty(kQuitKeyPassesThrough, true); }

inline bool letsQuitKeyThrough(const QWidget *window)
{
    return window && window->property(kQuitKeyPassesThrough).toBool();
}

} // namespace tessaro::kit
