#include "application_setup.h"

#include "analytics_client.h"
#include "application_id.h"
#include "date_control_appearance.h"
#include "focus_ring.h"
#include "message_box_titles.h"
#include "scroll_bar_look.h"
#include "symbols.h"
#include "theme.h"

#include <QApplication>
#include <QStyleFactory>

namespace tessaro {

void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setOrganizationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(kOrganizationDomain));
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
}

void setUpApplication(QApplication &app, AnalyticsClient &analytics)
{
    setApplicationIdentity();
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    kit::ScrollBarLook::install(&app);
    // Follow the desktop: its own palette, read before ours replaces it, tells light from dark.
    app.setPalette(theme::applicationPalette(theme::currentAppearance()));
    FocusRings::install();
    // Date controls sit inside the kit's tinted field frames, wherever they are built.
    kit::DateControlAppearance::install(&app);
    kit::MessageBoxTitles::install(&app);
    app.setWindowIcon(Symbols::icon(QStringLiteral("app.badge"), theme::color(ColorRole::Accent)));

    analytics.configure(QString::fromLatin1(kApplicationId));
}

} // namespace tessaro
