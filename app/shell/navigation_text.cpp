#include "navigation_text.h"

#include "app_store_app.h"

#include <QCoreApplication>

namespace tessaro {

QString navigationTitleText(const AppStore::App *selectedApp)
{
    if (!selectedApp)
        return QCoreApplication::translate("TessaroView", "Select an App");
    QString title = selectedApp->displayName();
    if (const auto version = selectedApp->currentVersion(); version && !version->version().isEmpty())
        title += QStringLiteral(" v") + version->version();
    return title;
}

QString platformSymbolName(const std::optional<QString> &platform)
{
    if (!platform)
        return QStringLiteral("iphone");
    const QString key = platform->toLower();
    if (key == QLatin1String("macos") || key == QLatin1String("mac_os"))
        return QStringLiteral("macbook");
    if (key == QLatin1String("tvos") || key == QLatin1String("tv_os"))
        return QStringLiteral("appletv");
    if (key == QLatin1String("watchos") || key == QLatin1String("watch_os"))
        return QStringLiteral("applewatch");
    if (key == QLatin1String("visionos") || key == QLatin1String("vision_os"))
        return QStringLiteral("visionpro");
    return QStringLiteral("iphone");
}

} // namespace tessaro
