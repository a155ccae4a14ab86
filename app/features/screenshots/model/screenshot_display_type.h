#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaro {

// A pixel size App Store Connect accepts for a display type.
struct PixelSize {
    qint64 width = 0;
    qint64 height = 0;
    friend bool operator==(const PixelSize &, const PixelSize &) = default;
};

// The device families screenshots are grouped by in the pickers.
enum class ScreenshotPlatform { iPhone, iPad, mac, appleTv, appleWatch, appleVision, unknown };

// App Store Connect's screenshot display types, one per device screen size, in the service's
// order. Everywhere outside this file a display type is named by its API value.
enum class ScreenshotDisplayType {
    APP_IPHONE_67,
    APP_IPHONE_61,
    APP_IPHONE_65,
    APP_IPHONE_58,
    APP_IPHONE_55,
    APP_IPHONE_47,
    APP_IPHONE_40,
    APP_IPHONE_35,
    APP_IPAD_PRO_3GEN_129,
    APP_IPAD_PRO_3GEN_11,
    APP_IPAD_PRO_129,
    APP_IPAD_105,
    APP_IPAD_97,
    APP_DESKTOP,
    APP_WATCH_ULTRA,
    APP_WATCH_SERIES_10,
    APP_WATCH_SERIES_7,
    APP_WATCH_SERIES_4,
    APP_WATCH_SERIES_3,
    APP_APPLE_TV,
    APP_APPLE_VISION_PRO,
    IMESSAGE_APP_IPHONE_67,
    IMESSAGE_APP_IPHONE_61,
    IMESSAGE_APP_IPHONE_65,
    IMESSAGE_APP_IPHONE_58,
    IMESSAGE_APP_IPHONE_55,
    IMESSAGE_APP_IPHONE_47,
    IMESSAGE_APP_IPHONE_40,
    IMESSAGE_APP_IPAD_PRO_3GEN_129,
    IMESSAGE_APP_IPAD_PRO_3GEN_11,
    IMESSAGE_APP_IPAD_PRO_129,
    IMESSAGE_APP_IPAD_105,
    IMESSAGE_APP_IPAD_97,
};

namespace displaytypes {

constexpr qint64 kMaxFileSize = 10 * 1024 * 1024;

// All 33 in the service's order.
const QList<ScreenshotDisplayType> &all();
QString rawValue(ScreenshotDisplayType type);
// Exact, case-sensitive; an unknown value gives none.
std::optional<ScreenshotDisplayType> fromRawValue(const QString &value);
QString shortName(ScreenshotDisplayType type);
QString displayName(ScreenshotDisplayType type);
ScreenshotPlatform platform(ScreenshotDisplayType type);
QString symbolName(ScreenshotDisplayType type);
// In the service's order; the first is the one shown and the layout's proportions.
QList<PixelSize> acceptedSizes(ScreenshotDisplayType type);
qint64 maxFileSize(ScreenshotDisplayType type);
QStringList supportedFileExtensions(ScreenshotDisplayType type);

// Sorted ascending by API value, compared code point by code point.
QList<ScreenshotDisplayType> sortedByRawValue(QList<ScreenshotDisplayType> types);

} // namespace displaytypes

namespace platforms {

// Every platform in order, `unknown` last.
const QList<ScreenshotPlatform> &all();
QString rawValue(ScreenshotPlatform platform);
std::optional<ScreenshotPlatform> fromRawValue(const QString &value);
inline QString displayName(ScreenshotPlatform platform)
{
    return rawValue(platform);
}
QString symbolName(ScreenshotPlatform platform);
// The platform's display types in its own order; the iMessage types belong to none.
QList<ScreenshotDisplayType> displayTypes(ScreenshotPlatform platform);

} // namespace platforms

// The store platforms a version can be for.
enum class AppStorePlatform { ios, macOs, tvOs, watchOs, visionOs };

namespace appstoreplatforms {
QString rawValue(AppStorePlatform platform);
std::optional<AppStorePlatform> fromRawValue(const QString &value);
// A version's platform text (any letter case) as a store platform; none when unknown.
std::optional<AppStorePlatform> from(const std::optional<QString> &platform);
} // namespace appstoreplatforms

// The display types a version starts with, from its platform text.
class DisplayTypeService {
public:
    // Never empty.
    static QList<ScreenshotDisplayType> displayTypes(const std::optional<QString> &platform);
};

} // namespace tessaro

Q_DECLARE_METATYPE(tessaro::ScreenshotDisplayType)
