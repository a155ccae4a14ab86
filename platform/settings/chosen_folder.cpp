#include "chosen_folder.h"

#include "settings_store.h"

#include <QFileInfo>

namespace tessaro {

QString lastChosenFolder(const SettingsStore &settings, const QString &key)
{
    const QString folder = settings.value(key).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberChosenFolder(SettingsStore &settings, const QString &key, const QString &folder)
{
    if (folder.isEmpty() || settings.value(key).toString() == folder)
        return;
    settings.setValue(key, folder);
    settings.sync();
}

} // namespace tessaro
