#include "layout_calculation_service.h"

#include <algorithm>
#include <optional>

namespace tessaro {

namespace {

struct PlatformRule {
    double margin;
    double minimum;
    double gap;
    double (*target)(double ratio);
    std::optional<double> maximumIsTarget; // set: the card never grows past the target
    double (*height)(double width, double ratio);
    double itemSpacing;
    double sectionSpacing;
    double cornerRadius;
    double shadowRadius;
};

PlatformRule ruleFor(ScreenshotPlatform platform)
{
    const auto byRatio = [](double width, double ratio) { return width / ratio; };
    switch (platform) {
    case ScreenshotPlatform::iPhone:
        return {32, 400, 20, [](double r) { return std::min(330.0, 480.0 * r); }, 1, byRatio, 20, 20, 12, 4};
    case ScreenshotPlatform::iPad:
        return {32, 400, 20, [](double r) { return std::min(360.0, 420.0 * r); }, 1, byRatio, 20, 20, 12, 4};
    case ScreenshotPlatform::mac:
        return {40, 600, 28, [](double r) { return 220.0 * r; }, std::nullopt, byRatio, 28, 24, 14, 6};
    case ScreenshotPlatform::appleTv:
        return {32, 500, 24, [](double r) { return 160.0 * r; }, std::nullopt, [](double, double) { return 160.0; }, 24,
                20, 12,  4};
    case ScreenshotPlatform::appleWatch:
        return {24, 300, 16, [](double) { return 110.0; }, 1, [](double w, double) { return w * 1.2; }, 16, 16, 10, 3};
    case ScreenshotPlatform::appleVision:
        return {28, 400, 20, [](double) { return 180.0; }, 1, [](double w, double) { return w * 0.75; }, 20, 18, 14, 5};
    case ScreenshotPlatform::unknown: break;
    }
    return {32, 400, 20, [](double) { return 160.0; }, 1, [](double w, double) { return w * 1.4; }, 20, 20, 12, 4};
}

} // namespace

ResponsiveGridLayout LayoutCalculationService::calculateLayout(ScreenshotPlatform platform,
                                                               ScreenshotDisplayType displayType, double containerWidth)
{
    const QList<PixelSize> sizes = displaytypes::acceptedSizes(displayType);
    const double ratio = sizes.isEmpty() ? 1290.0 / 2796.0 : double(sizes.first().width) / double(sizes.first().height);
    const PlatformRule rule = ruleFor(platform);

    double available = containerWidth - rule.margin;
    if (available <= rule.minimum)
        available = rule.minimum;
    const double target = rule.target(ratio);
    int count = int((available + rule.gap) / (target + rule.gap));
    if (count < 2)
        count = 1;
    double width = (available - (count - 1) * rule.gap) / count;
    if (rule.maximumIsTarget)
        width = std::min(width, target);

    ResponsiveGridLayout layout;
    for (int i = 0; i < count; ++i)
        layout.columns.append({width, rule.gap});
    layout.itemSpacing = rule.itemSpacing;
    layout.sectionSpacing = rule.sectionSpacing;
    layout.cardLayout = {width, rule.height(width, ratio), rule.cornerRadius, rule.shadowRadius};
    return layout;
}

} // namespace tessaro
