#include "device_type_selection_service.h"

#include <algorithm>

namespace tessaro {

using T = ScreenshotDisplayType;

bool DeviceTypeSelectionService::isPlatformAvailable(ScreenshotPlatform platform, const Types &available)
{
    if (platform == ScreenshotPlatform::unknown)
        return false;
    const Types types = platforms::displayTypes(platform);
    return std::any_of(types.begin(), types.end(), [&available](T type) { return available.contains(type); });
}

QList<ScreenshotPlatform> DeviceTypeSelectionService::availablePlatforms(const Types &available)
{
    return availablePlatforms(platforms::all(), available);
}

QList<ScreenshotPlatform> DeviceTypeSelectionService::availablePlatforms(const QList<ScreenshotPlatform> &candidates,
                                                                         const Types &available)
{
    QList<ScreenshotPlatform> result;
    for (ScreenshotPlatform platform : candidates)
        if (isPlatformAvailable(platform, available))
            result.append(platform);
    return result;
}

DeviceTypeSelectionService::Types DeviceTypeSelectionService::availableDisplayTypes(const Types &types,
                                                                                    const Types &available)
{
    Types result;
    for (T type : types)
        if (available.contains(type))
            result.append(type);
    return result;
}

DeviceTypeSelectionService::Types DeviceTypeSelectionService::availableDisplayTypes(ScreenshotPlatform platform,
                                                                                    const Types &available)
{
    return availableDisplayTypes(platforms::displayTypes(platform), available);
}

DeviceTypeSelectionService::Types DeviceTypeSelectionService::unavailableDisplayTypes(const Types &types,
                                                                                      const Types &available)
{
    Types result;
    for (T type : types)
        if (!available.contains(type))
            result.append(type);
    return result;
}

DeviceTypeSelectionService::Types DeviceTypeSelectionService::unavailableDisplayTypes(ScreenshotPlatform platform,
                                                                                      const Types &available)
{
    return unavailableDisplayTypes(platforms::displayTypes(platform), available);
}

std::optional<ScreenshotPlatform> DeviceTypeSelectionService::platformToAutoSelect(const Types &available,
                                                                                   ScreenshotPlatform current)
{
    const QList<ScreenshotPlatform> platforms = availablePlatforms(available);
    if (platforms.size() == 1 && platforms.first() != current)
        return platforms.first();
    return std::nullopt;
}

std::optional<ScreenshotDisplayType> DeviceTypeSelectionService::firstDisplayTypeToSelect(const Types &available,
                                                                                          ScreenshotDisplayType current,
                                                                                          ScreenshotPlatform platform)
{
    const Types types = availableDisplayTypes(platform, available);
    if (types.isEmpty() || types.contains(current))
        return std::nullopt;
    return types.first();
}

DeviceTypeSelectionService::Types
DeviceTypeSelectionService::requiredDisplayTypes(std::optional<AppStorePlatform> platform)
{
    if (!platform)
        return {T::APP_IPHONE_67, T::APP_DESKTOP, T::APP_IPAD_PRO_3GEN_129};
    switch (*platform) {
    case AppStorePlatform::ios: return {T::APP_IPHONE_67, T::APP_IPAD_PRO_3GEN_129};
    case AppStorePlatform::macOs: return {T::APP_DESKTOP};
    case AppStorePlatform::tvOs: return {T::APP_APPLE_TV};
    case AppStorePlatform::watchOs: return {T::APP_WATCH_SERIES_10};
    case AppStorePlatform::visionOs: return {T::APP_APPLE_VISION_PRO};
    }
    return {};
}

DeviceTypeSelectionService::Types DeviceTypeSelectionService::displayTypes(const std::optional<QString> &platform)
{
    return DisplayTypeService::displayTypes(platform);
}

DeviceTypeSelectionService::Types DeviceTypeSelectionService::sortedDisplayTypes(const Types &types)
{
    Types unique;
    for (T type : types)
        if (!unique.contains(type))
            unique.append(type);
    return displaytypes::sortedByRawValue(unique);
}

ScreenshotDisplayType DeviceTypeSelectionService::defaultDisplayType(const std::optional<QString> &platform)
{
    const Types types = DisplayTypeService::displayTypes(platform);
    return types.isEmpty() ? T::APP_IPHONE_67 : types.first();
}

DeviceTypeSelectionService::Types DeviceTypeSelectionService::displayTypes(const Types &types,
                                                                           ScreenshotPlatform platform)
{
    Types result;
    for (T type : types)
        if (displaytypes::platform(type) == platform)
            result.append(type);
    return result;
}

QList<ScreenshotPlatform> DeviceTypeSelectionService::platforms(const Types &types)
{
    QList<ScreenshotPlatform> result;
    for (T type : types) {
        const ScreenshotPlatform platform = displaytypes::platform(type);
        if (platform != ScreenshotPlatform::unknown && !result.contains(platform))
            result.append(platform);
    }
    std::stable_sort(result.begin(), result.end(), [](ScreenshotPlatform a, ScreenshotPlatform b) {
        return platforms::rawValue(a) < platforms::rawValue(b);
    });
    return result;
}

} // namespace tessaro
