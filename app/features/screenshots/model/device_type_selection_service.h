#pragma once

#include "screenshot_display_type.h"

#include <QList>

#include <optional>

namespace tessaro {

// Which platforms and display types the pickers offer, worked out from the display types
// an entity has sets for (`available`) and its current one. Nothing is kept between calls.
class DeviceTypeSelectionService {
public:
    using Types = QList<ScreenshotDisplayType>;

    static bool isPlatformAvailable(ScreenshotPlatform platform, const Types &available);
    static QList<ScreenshotPlatform> availablePlatforms(const Types &available);
    static QList<ScreenshotPlatform> availablePlatforms(const QList<ScreenshotPlatform> &candidates,
                                                        const Types &available);
    static Types availableDisplayTypes(const Types &types, const Types &available);
    static Types availableDisplayTypes(ScreenshotPlatform platform, const Types &available);
    static Types unavailableDisplayTypes(const Types &types, const Types &available);
    static Types unavailableDisplayTypes(ScreenshotPlatform platform, const Types &available);
    // The only available platform when exactly one is and it is not `current`.
    static std::optional<ScreenshotPlatform> platformToAutoSelect(const Types &available, ScreenshotPlatform current);
    // The first available type of the platform, unless there is none or the current one is among them.
    static std::optional<ScreenshotDisplayType>
    firstDisplayTypeToSelect(const Types &available, ScreenshotDisplayType current, ScreenshotPlatform platform);
    static Types requiredDisplayTypes(std::optional<AppStorePlatform> platform);
    static Types displayTypes(const std::optional<QString> &platform);
    static Types sortedDisplayTypes(const Types &types);
    static ScreenshotDisplayType defaultDisplayType(const std::optional<QString> &platform);
    static Types displayTypes(const Types &types, ScreenshotPlatform platform);
    // Their platforms without `unknown`, sorted by raw value.
    static QList<ScreenshotPlatform> platforms(const Types &types);
};

} // namespace tessaro
