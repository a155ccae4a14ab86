#pragma once

#include <QString>

namespace tessaro {

class SettingsStore;

// The folder a file chooser last chose from, kept under `key` so that the chooser opens
// there again, also after a restart. Empty when none is kept or the folder is gone since:
// the chooser's own start stands then.
QString lastChosenFolder(const SettingsStore &settings, const QString &key);
// Keeps `folder` under `key`; an empty one changes nothing.
void rememberChosenFolder(SettingsStore &settings, const QString &key, const QString &folder);

} // namespace tessaro
