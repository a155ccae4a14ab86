#include "demo_application.h"

#include "focus_ring.h"
#include "theme.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace vantro::demo {

void setUpDemoApplication()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(tessaro::theme::applicationPalette(tessaro::Appearance::Light));
    tessaro::FocusRings::install();
}

void showDemoWindow(QWidget &window)
{
    const QRect available = window.screen()->availableGeometry();
    // As tall as the screen allows, so more of each screen shows without scrolling.
    window.resize(QSize(900, 1500).boundedTo(available.size() - QSize(16, 48)));
    window.move(available.topLeft());
    window.show();
}

} // namespace vantro::demo
