#include "screenshot_display_type.h"

#include "statistics_log.h"

#include <algorithm>

namespace tessaro {

namespace {

using T = ScreenshotDisplayType;
using P = ScreenshotPlatform;

struct Row {
    T type;
    const char *raw;
    const char *shortName;
    const char *displayName;
    P platform;
    // The first size is the one shown and laid out; the rest are every other size App Store
    // Connect takes for the type (newer devices folded into an older slot, both orientations),
    // so the local check never refuses a file the service would take.
    QList<PixelSize> sizes;
};

const QList<Row> &rows()
{
    static const QList<Row> table{
        {T::APP_IPHONE_67,
         "APP_IPHONE_67",
         "iPhone 6.7\"",
         "iPhone 6.7\" (iPhone 15 Pro Max, 14 Pro Max, 13 Pro Max, 12 Pro Max)",
         P::iPhone,
         {{1290, 2796}, {2796, 1290}, {1320, 2868}, {2868, 1320}, {1260, 2736}, {2736, 1260}}},
        {T::APP_IPHONE_61,
         "APP_IPHONE_61",
         "iPhone 6.1\"",
         "iPhone 6.1\" (iPhone 15, 14, 13, 12, 11, XR)",
         P::iPhone,
         {{828, 1792},
          {1792, 828},
          {1179, 2556},
          {2556, 1179},
          {1206, 2622},
          {2622, 1206},
          {1170, 2532},
          {2532, 1170},
          {1125, 2436},
          {2436, 1125},
          {1080, 2340},
          {2340, 1080}}},
        {T::APP_IPHONE_65,
         "APP_IPHONE_65",
         "iPhone 6.5\"",
         "iPhone 6.5\" (iPhone 11 Pro Max, XS Max)",
         P::iPhone,
         {{1242, 2688}, {2688, 1242}, {1284, 2778}, {2778, 1284}}},
        {T::APP_IPHONE_58,
         "APP_IPHONE_58",
         "iPhone 5.8\"",
         "iPhone 5.8\" (iPhone X, XS, 11 Pro)",
         P::iPhone,
         {{1125, 2436}, {2436, 1125}, {1170, 2532}, {2532, 1170}, {1080, 2340}, {2340, 1080}}},
        {T::APP_IPHONE_55,
         "APP_IPHONE_55",
         "iPhone 5.5\"",
         "iPhone 5.5\" (iPhone 6s Plus, 7 Plus, 8 Plus)",
         P::iPhone,
         {{1242, 2208}, {2208, 1242}}},
        {T::APP_IPHONE_47,
         "APP_IPHONE_47",
         "iPhone 4.7\"",
         "iPhone 4.7\" (iPhone 6, 6s, 7, 8, SE 2nd/3rd gen)",
         P::iPhone,
         {{750, 1334}, {1334, 750}}},
        {T::APP_IPHONE_40,
         "APP_IPHONE_40",
         "iPhone 4.0\"",
         "iPhone 4.0\" (iPhone 5, 5c, 5s, SE 1st gen)",
         P::iPhone,
         {{640, 1136}, {1136, 640}, {640, 1096}, {1136, 600}}},
        {T::APP_IPHONE_35,
         "APP_IPHONE_35",
         "iPhone 3.5\"",
         "iPhone 3.5\" (iPhone 4, 4s)",
         P::iPhone,
         {{640, 960}, {960, 640}, {640, 920}, {960, 600}}},
        {T::APP_IPAD_PRO_3GEN_129,
         "APP_IPAD_PRO_3GEN_129",
         "iPad Pro 12.9\" (3rd gen+)",
         "iPad Pro 12.9\" (3rd gen and later)",
         P::iPad,
         {{2064, 2752}, {2752, 2064}, {2048, 2732}, {2732, 2048}}},
        {T::APP_IPAD_PRO_3GEN_11,
         "APP_IPAD_PRO_3GEN_11",
         "iPad Pro 11\"",
         "iPad Pro 11\" (3rd gen)",
         P::iPad,
         {{1668, 2388},
          {2388, 1668},
          {1488, 2266},
          {2266, 1488},
          {1668, 2420},
          {2420, 1668},
          {1640, 2360},
          {2360, 1640}}},
        {T::APP_IPAD_PRO_129,
         "APP_IPAD_PRO_129",
         "iPad Pro 12.9\"",
         "iPad Pro 12.9\" (1st/2nd gen)",
         P::iPad,
         {{2048, 2732}, {2732, 2048}}},
        {T::APP_IPAD_105,
         "APP_IPAD_105",
         "iPad 10.5\"",
         "iPad 10.5\" (iPad Air 3rd gen, iPad Pro 10.5\")",
         P::iPad,
         {{1668, 2224}, {2224, 1668}}},
        {T::APP_IPAD_97,
         "APP_IPAD_97",
         "iPad 9.7\"",
         "iPad 9.7\" (iPad, iPad Air 1st/2nd gen, iPad Pro 9.7\")",
         P::iPad,
         {{1024, 768}, {768, 1024}, {2048, 1536}, {1536, 2048}, {768, 1004}, {1024, 748}, {1536, 2008}, {2048, 1496}}},
        {T::APP_DESKTOP,
         "APP_DESKTOP",
         "Mac",
         "Mac Desktop",
         P::mac,
         {{2880, 1800}, {1280, 800}, {1440, 900}, {2560, 1600}}},
        {T::APP_WATCH_ULTRA,
         "APP_WATCH_ULTRA",
         "Watch Ultra",
         "Apple Watch Ultra",
         P::appleWatch,
         {{410, 502}, {502, 410}, {422, 514}}},
        {T::APP_WATCH_SERIES_10,
         "APP_WATCH_SERIES_10",
         "Watch Series 10",
         "Apple Watch Series 10",
         P::appleWatch,
         {{414, 502}, {484, 576}, {416, 496}}},
        {T::APP_WATCH_SERIES_7,
         "APP_WATCH_SERIES_7",
         "Watch Series 7",
         "Apple Watch Series 7",
         P::appleWatch,
         {{396, 484}, {430, 504}}},
        {T::APP_WATCH_SERIES_4,
         "APP_WATCH_SERIES_4",
         "Watch Series 4",
         "Apple Watch Series 4",
         P::appleWatch,
         {{368, 448}, {396, 484}}},
        {T::APP_WATCH_SERIES_3,
         "APP_WATCH_SERIES_3",
         "Watch Series 3",
         "Apple Watch Series 3",
         P::appleWatch,
         {{312, 390}, {340, 420}}},
        {T::APP_APPLE_TV, "APP_APPLE_TV", "Apple TV", "Apple TV", P::appleTv, {{1920, 1080}, {3840, 2160}}},
        {T::APP_APPLE_VISION_PRO,
         "APP_APPLE_VISION_PRO",
         "Vision Pro",
         "Apple Vision Pro",
         P::appleVision,
         {{1920, 1080}, {2560, 1440}, {3840, 2160}}},
        {T::IMESSAGE_APP_IPHONE_67,
         "IMESSAGE_APP_IPHONE_67",
         "iMessage - iPhone 6.7\"",
         "iMessage App - iPhone 6.7\"",
         P::iPhone,
         {{1290, 2796}, {2796, 1290}, {1320, 2868}, {2868, 1320}, {1260, 2736}, {2736, 1260}}},
        {T::IMESSAGE_APP_IPHONE_61,
         "IMESSAGE_APP_IPHONE_61",
         "iMessage - iPhone 6.1\"",
         "iMessage App - iPhone 6.1\"",
         P::iPhone,
         {{828, 1792},
          {1792, 828},
          {1179, 2556},
          {2556, 1179},
          {1206, 2622},
          {2622, 1206},
          {1170, 2532},
          {2532, 1170},
          {1125, 2436},
          {2436, 1125},
          {1080, 2340},
          {2340, 1080}}},
        {T::IMESSAGE_APP_IPHONE_65,
         "IMESSAGE_APP_IPHONE_65",
         "iMessage - iPhone 6.5\"",
         "iMessage App - iPhone 6.5\"",
         P::iPhone,
         {{1242, 2688}, {2688, 1242}, {1284, 2778}, {2778, 1284}}},
        {T::IMESSAGE_APP_IPHONE_58,
         "IMESSAGE_APP_IPHONE_58",
         "iMessage - iPhone 5.8\"",
         "iMessage App - iPhone 5.8\"",
         P::iPhone,
         {{1125, 2436}, {2436, 1125}, {1170, 2532}, {2532, 1170}, {1080, 2340}, {2340, 1080}}},
        {T::IMESSAGE_APP_IPHONE_55,
         "IMESSAGE_APP_IPHONE_55",
         "iMessage - iPhone 5.5\"",
         "iMessage App - iPhone 5.5\"",
         P::iPhone,
         {{1242, 2208}, {2208, 1242}}},
        {T::IMESSAGE_APP_IPHONE_47,
         "IMESSAGE_APP_IPHONE_47",
         "iMessage - iPhone 4.7\"",
         "iMessage App - iPhone 4.7\"",
         P::iPhone,
         {{750, 1334}, {1334, 750}}},
        {T::IMESSAGE_APP_IPHONE_40,
         "IMESSAGE_APP_IPHONE_40",
         "iMessage - iPhone 4.0\"",
         "iMessage App - iPhone 4.0\"",
         P::iPhone,
         {{640, 1136}, {1136, 640}, {640, 1096}, {1136, 600}}},
        {T::IMESSAGE_APP_IPAD_PRO_3GEN_129,
         "IMESSAGE_APP_IPAD_PRO_3GEN_129",
         "iMessage - iPad Pro 12.9\" (3rd gen+)",
         "iMessage App - iPad Pro 12.9\" (3rd gen+)",
         P::iPad,
         {{2064, 2752}, {2752, 2064}, {2048, 2732}, {2732, 2048}}},
        {T::IMESSAGE_APP_IPAD_PRO_3GEN_11,
         "IMESSAGE_APP_IPAD_PRO_3GEN_11",
         "iMessage - iPad Pro 11\" (3rd gen)",
         "iMessage App - iPad Pro 11\" (3rd gen)",
         P::iPad,
         {{1668, 2388},
          {2388, 1668},
          {1488, 2266},
          {2266, 1488},
          {1668, 2420},
          {2420, 1668},
          {1640, 2360},
          {2360, 1640}}},
        {T::IMESSAGE_APP_IPAD_PRO_129,
         "IMESSAGE_APP_IPAD_PRO_129",
         "iMessage - iPad Pro 12.9\"",
         "iMessage App - iPad Pro 12.9\"",
         P::iPad,
         {{2048, 2732}, {2732, 2048}}},
        {T::IMESSAGE_APP_IPAD_105,
         "IMESSAGE_APP_IPAD_105",
         "iMessage - iPad 10.5\"",
         "iMessage App - iPad 10.5\"",
         P::iPad,
         {{1668, 2224}, {2224, 1668}}},
        {T::IMESSAGE_APP_IPAD_97,
         "IMESSAGE_APP_IPAD_97",
         "iMessage - iPad 9.7\"",
         "iMessage App - iPad 9.7\"",
         P::iPad,
         {{1024, 768}, {768, 1024}, {2048, 1536}, {1536, 2048}, {768, 1004}, {1024, 748}, {1536, 2008}, {2048, 1496}}},
    };
    return table;
}

const Row &row(T type)
{
    return rows().at(qsizetype(type));
}

struct PlatformRow {
    P platform;
    const char *raw;
    const char *symbol;
    QList<T> types;
};

const QList<PlatformRow> &platformRows()
{
    static const QList<PlatformRow> table{
        {P::iPhone,
         "iPhone",
         "iphone",
         {T::APP_IPHONE_67, T::APP_IPHONE_65, T::APP_IPHONE_61, T::APP_IPHONE_58, T::APP_IPHONE_55, T::APP_IPHONE_47,
          T::APP_IPHONE_40, T::APP_IPHONE_35}},
        {P::iPad,
         "iPad",
         "ipad",
         {T::APP_IPAD_PRO_3GEN_129, T::APP_IPAD_PRO_129, T::APP_IPAD_PRO_3GEN_11, T::APP_IPAD_105, T::APP_IPAD_97}},
        {P::mac, "Mac", "laptopcomputer", {T::APP_DESKTOP}},
        {P::appleTv, "Apple TV", "appletv", {T::APP_APPLE_TV}},
        {P::appleWatch,
         "Apple Watch",
         "applewatch",
         {T::APP_WATCH_ULTRA, T::APP_WATCH_SERIES_10, T::APP_WATCH_SERIES_7, T::APP_WATCH_SERIES_4,
          T::APP_WATCH_SERIES_3}},
        {P::appleVision, "Apple Vision", "vision.pro", {T::APP_APPLE_VISION_PRO}},
        {P::unknown, "Unknown", "rectangle", {}},
    };
    return table;
}

const PlatformRow &platformRow(P platform)
{
    return platformRows().at(qsizetype(platform));
}

} // namespace

namespace displaytypes {

const QList<ScreenshotDisplayType> &all()
{
    static const QList<ScreenshotDisplayType> types = [] {
        QList<ScreenshotDisplayType> result;
        for (const Row &r : rows())
            result.append(r.type);
        return result;
    }();
    return types;
}

QString rawValue(ScreenshotDisplayType type)
{
    return QString::fromLatin1(row(type).raw);
}

std::optional<ScreenshotDisplayType> fromRawValue(const QString &value)
{
    for (const Row &r : rows())
        if (value == QLatin1String(r.raw))
            return r.type;
    return std::nullopt;
}

QString shortName(ScreenshotDisplayType type)
{
    return QString::fromUtf8(row(type).shortName);
}

QString displayName(ScreenshotDisplayType type)
{
    return QString::fromUtf8(row(type).displayName);
}

ScreenshotPlatform platform(ScreenshotDisplayType type)
{
    return row(type).platform;
}

QString symbolName(ScreenshotDisplayType type)
{
    return platforms::symbolName(platform(type));
}

QList<PixelSize> acceptedSizes(ScreenshotDisplayType type)
{
    return row(type).sizes;
}

qint64 maxFileSize(ScreenshotDisplayType)
{
    return kMaxFileSize;
}

QStringList supportedFileExtensions(ScreenshotDisplayType)
{
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
}

QList<ScreenshotDisplayType> sortedByRawValue(QList<ScreenshotDisplayType> types)
{
    std::stable_sort(types.begin(), types.end(),
                     [](ScreenshotDisplayType a, ScreenshotDisplayType b) { return rawValue(a) < rawValue(b); });
    return types;
}

} // namespace displaytypes

namespace platforms {

const QList<ScreenshotPlatform> &all()
{
    static const QList<ScreenshotPlatform> list{P::iPhone,     P::iPad,        P::mac,    P::appleTv,
                                                P::appleWatch, P::appleVision, P::unknown};
    return list;
}

QString rawValue(ScreenshotPlatform platform)
{
    return QString::fromLatin1(platformRow(platform).raw);
}

std::optional<ScreenshotPlatform> fromRawValue(const QString &value)
{
    for (const PlatformRow &r : platformRows())
        if (value == QLatin1String(r.raw))
            return r.platform;
    return std::nullopt;
}

QString symbolName(ScreenshotPlatform platform)
{
    return QString::fromLatin1(platformRow(platform).symbol);
}

QList<ScreenshotDisplayType> displayTypes(ScreenshotPlatform platform)
{
    return platformRow(platform).types;
}

} // namespace platforms

namespace appstoreplatforms {

QString rawValue(AppStorePlatform platform)
{
    switch (platform) {
    case AppStorePlatform::ios: return QStringLiteral("iOS");
    case AppStorePlatform::macOs: return QStringLiteral("macOS");
    case AppStorePlatform::tvOs: return QStringLiteral("tvOS");
    case AppStorePlatform::watchOs: return QStringLiteral("watchOS");
    case AppStorePlatform::visionOs: return QStringLiteral("visionOS");
    }
    return {};
}

std::optional<AppStorePlatform> fromRawValue(const QString &value)
{
    for (AppStorePlatform platform : {AppStorePlatform::ios, AppStorePlatform::macOs, AppStorePlatform::tvOs,
                                      AppStorePlatform::watchOs, AppStorePlatform::visionOs})
        if (rawValue(platform) == value)
            return platform;
    return std::nullopt;
}

std::optional<AppStorePlatform> from(const std::optional<QString> &platform)
{
    if (!platform)
        return std::nullopt;
    const QString text = platform->toUpper();
    if (text == u"IOS")
        return AppStorePlatform::ios;
    if (text == u"MAC_OS" || text == u"MACOS" || text == u"MAC")
        return AppStorePlatform::macOs;
    if (text == u"TVOS" || text == u"APPLE_TV")
        return AppStorePlatform::tvOs;
    if (text == u"WATCHOS" || text == u"WATCH")
        return AppStorePlatform::watchOs;
    if (text == u"VISIONOS" || text == u"VISION")
        return AppStorePlatform::visionOs;
    return std::nullopt;
}

} // namespace appstoreplatforms

QList<ScreenshotDisplayType> DisplayTypeService::displayTypes(const std::optional<QString> &platform)
{
    if (!platform) {
        qCDebug(lcStatistics).noquote() << "📱 No platform specified, using default display types";
        return {T::APP_IPHONE_67, T::APP_IPAD_PRO_3GEN_129};
    }
    qCDebug(lcStatistics).noquote() << QStringLiteral("📱 Platform '%1' -> determining display types").arg(*platform);
    const QString text = platform->toUpper();
    if (text == u"IOS") {
        qCDebug(lcStatistics).noquote() << "📱 iOS platform detected -> iPhone and iPad display types";
        return {T::APP_IPHONE_67, T::APP_IPAD_PRO_3GEN_129};
    }
    if (text == u"MAC_OS" || text == u"MACOS") {
        qCDebug(lcStatistics).noquote() << "📱 macOS platform detected -> Desktop display type";
        return {T::APP_DESKTOP};
    }
    if (text == u"TV_OS" || text == u"TVOS") {
        qCDebug(lcStatistics).noquote() << "📱 tvOS platform detected -> Apple TV display type";
        return {T::APP_APPLE_TV};
    }
    qCDebug(lcStatistics).noquote()
        << QStringLiteral("📱 Unknown platform '%1' -> defaulting to iPhone display type").arg(text);
    return {T::APP_IPHONE_67};
}

} // namespace tessaro
