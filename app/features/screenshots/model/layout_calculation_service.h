#pragma once

#include "screenshot_display_type.h"

#include <QList>

namespace tessaro {

// The size and outline of every card of the screenshot grid, in points.
struct CardLayout {
    double width = 0;
    double height = 0;
    double cornerRadius = 0;
    double shadowRadius = 0;
    double aspectRatio() const { return width / height; }
};

// One fixed-width column of the grid and the gap after it.
struct GridColumn {
    double width = 0;
    double spacing = 0;
};

struct ResponsiveGridLayout {
    QList<GridColumn> columns;
    double itemSpacing = 0;
    double sectionSpacing = 0;
    CardLayout cardLayout;
};

// Lays the screenshot cards out for a platform and the width they have: cards keep the
// display type's proportions where the platform allows and never outgrow its maximum.
class LayoutCalculationService {
public:
    static ResponsiveGridLayout calculateLayout(ScreenshotPlatform platform, ScreenshotDisplayType displayType,
                                                double containerWidth);
};

} // namespace tessaro
