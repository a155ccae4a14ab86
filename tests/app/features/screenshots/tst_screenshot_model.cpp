// The screenshot vocabulary and pure rules: display types, the model's transitions and
// derived values, the readiness rule, the grid layout, picker choices and list moves.
#include "app_screenshot.h"
#include "device_type_selection_service.h"
#include "drag_reorder_controller.h"
#include "layout_calculation_service.h"
#include "screenshot_display_type.h"
#include "screenshot_validation_service.h"

#include <QTest>

#include <cmath>

using namespace tessaro;
using T = ScreenshotDisplayType;

Q_DECLARE_METATYPE(ScreenshotPlatform)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

AppScreenshotPtr inState(ScreenshotUploadState state)
{
    return std::make_shared<AppScreenshot>(QStringLiteral("id"), QStringLiteral("a.png"),
                                           QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")), T::APP_IPHONE_67, state);
}

AppScreenshotPtr withAsset(qint64 width, qint64 height, T type = T::APP_IPHONE_67,
                           const QString &templateUrl = QStringLiteral("https://x/{w}x{h}.{f}"))
{
    return std::make_shared<AppScreenshot>(QStringLiteral("s1"), QStringLiteral("a.png"), type, std::nullopt,
                                           ScreenshotImageAsset{templateUrl, width, height}, std::nullopt, 0,
                                           std::nullopt);
}

} // namespace

class TestScreenshotModel : public QObject {
    Q_OBJECT
private slots:
    void displayTypes_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<ScreenshotPlatform>("platform");
        QTest::addColumn<QString>("sizes");
        QTest::newRow("iPhone 6.7") << "APP_IPHONE_67"
                                    << "iPhone 6.7\""
                                    << "iPhone 6.7\" (iPhone 15 Pro Max, 14 Pro Max, 13 Pro Max, 12 Pro Max)"
                                    << ScreenshotPlatform::iPhone << "1290x2796 2796x1290";
        QTest::newRow("iPad Pro 11 has no generation")
            << "APP_IPAD_PRO_3GEN_11"
            << "iPad Pro 11\""
            << "iPad Pro 11\" (3rd gen)" << ScreenshotPlatform::iPad << "1668x2388 2388x1668";
        QTest::newRow("its iMessage twin has one")
            << "IMESSAGE_APP_IPAD_PRO_3GEN_11"
            << "iMessage - iPad Pro 11\" (3rd gen)"
            << "iMessage App - iPad Pro 11\" (3rd gen)" << ScreenshotPlatform::iPad << "1668x2388 2388x1668";
        QTest::newRow("Mac") << "APP_DESKTOP"
                             << "Mac"
                             << "Mac Desktop" << ScreenshotPlatform::mac << "2880x1800 1280x800 1440x900 2560x1600";
        QTest::newRow("Watch Series 10") << "APP_WATCH_SERIES_10"
                                         << "Watch Series 10"
                                         << "Apple Watch Series 10" << ScreenshotPlatform::appleWatch
                                         << "414x502 484x576";
        QTest::newRow("iPad 9.7 both ways at two resolutions")
            << "APP_IPAD_97"
            << "iPad 9.7\""
            << "iPad 9.7\" (iPad, iPad Air 1st/2nd gen, iPad Pro 9.7\")" << ScreenshotPlatform::iPad
            << "1024x768 768x1024 2048x1536 1536x2048";
        QTest::newRow("Vision Pro") << "APP_APPLE_VISION_PRO"
                                    << "Vision Pro"
                                    << "Apple Vision Pro" << ScreenshotPlatform::appleVision << "1920x1080 2560x1440";
    }
    void displayTypes()
    {
        QFETCH(QString, raw);
        const auto type = displaytypes::fromRawValue(raw);
        QVERIFY(type);
        QCOMPARE(displaytypes::rawValue(*type), raw);
        QTEST(displaytypes::shortName(*type), "shortName");
        QTEST(displaytypes::displayName(*type), "displayName");
        QTEST(displaytypes::platform(*type), "platform");
        // The sizes shown come first; further sizes the service takes may follow.
        QFETCH(QString, sizes);
        QStringList accepted;
        for (const PixelSize &size : displaytypes::acceptedSizes(*type))
            accepted.append(QStringLiteral("%1x%2").arg(size.width).arg(size.height));
        QCOMPARE(accepted.mid(0, sizes.count(u' ') + 1).join(u' '), sizes);
        QCOMPARE(displaytypes::maxFileSize(*type), 10485760);
        QCOMPARE(displaytypes::symbolName(*type), platforms::symbolName(displaytypes::platform(*type)));
    }

    // Every size App Store Connect publishes for a display type passes the local check, in
    // both orientations where it takes both.
    void publishedSizesAreTaken_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        const auto both = [](const char *name, const char *raw, int width, int height) {
            QTest::addRow("%s %dx%d", name, width, height) << QString::fromLatin1(raw) << width << height;
            QTest::addRow("%s %dx%d", name, height, width) << QString::fromLatin1(raw) << height << width;
        };
        both("iPad 13", "APP_IPAD_PRO_3GEN_129", 2064, 2752);
        both("iPad 13", "APP_IPAD_PRO_3GEN_129", 2048, 2732);
        both("iMessage iPad 13", "IMESSAGE_APP_IPAD_PRO_3GEN_129", 2048, 2732);
        both("iPad 12.9", "APP_IPAD_PRO_129", 2048, 2732);
        both("iPad 11", "APP_IPAD_PRO_3GEN_11", 1668, 2388);
        both("iPad 11", "APP_IPAD_PRO_3GEN_11", 1640, 2360);
        both("iPad 11", "APP_IPAD_PRO_3GEN_11", 1668, 2420);
        both("iPad 11", "APP_IPAD_PRO_3GEN_11", 1488, 2266);
        // Without the status bar: portrait and landscape lose it on different sides.
        QTest::addRow("iPad 9.7 1536x2008") << "APP_IPAD_97" << 1536 << 2008;
        QTest::addRow("iPad 9.7 2048x1496") << "APP_IPAD_97" << 2048 << 1496;
        QTest::addRow("iPad 9.7 768x1004") << "APP_IPAD_97" << 768 << 1004;
        QTest::addRow("iPad 9.7 1024x748") << "APP_IPAD_97" << 1024 << 748;
        both("iPhone 6.9", "APP_IPHONE_67", 1320, 2868);
        both("iPhone 6.9", "APP_IPHONE_67", 1260, 2736);
        both("iPhone 6.5", "APP_IPHONE_65", 1284, 2778);
        both("iPhone 6.3", "APP_IPHONE_61", 1206, 2622);
        both("iPhone 6.1", "APP_IPHONE_61", 1170, 2532);
        both("iPhone 6.1", "APP_IPHONE_61", 1080, 2340);
        both("iPhone 5.8", "APP_IPHONE_58", 1170, 2532);
        QTest::addRow("iPhone 4 without status bar") << "APP_IPHONE_40" << 640 << 1096;
        QTest::addRow("iPhone 3.5 without status bar") << "APP_IPHONE_35" << 640 << 920;
        QTest::addRow("Watch Ultra 3") << "APP_WATCH_ULTRA" << 422 << 514;
        QTest::addRow("Watch Series 10") << "APP_WATCH_SERIES_10" << 416 << 496;
        QTest::addRow("Vision Pro") << "APP_APPLE_VISION_PRO" << 3840 << 2160;
        QTest::addRow("Apple TV 4K") << "APP_APPLE_TV" << 3840 << 2160;
        QTest::addRow("Mac") << "APP_DESKTOP" << 1440 << 900;
    }
    void publishedSizesAreTaken()
    {
        QFETCH(QString, raw);
        QFETCH(int, width);
        QFETCH(int, height);
        const auto type = displaytypes::fromRawValue(raw);
        QVERIFY(type);
        const QList<PixelSize> accepted = displaytypes::acceptedSizes(*type);
        QVERIFY(std::any_of(accepted.begin(), accepted.end(),
                            [&](PixelSize s) { return s.width == width && s.height == height; }));
        // The dimension check of an uploaded asset follows the same table.
        AppScreenshot screenshot(QStringLiteral("id"), QStringLiteral("a.png"), std::nullopt, *type);
        screenshot.setImageAsset(
            ScreenshotImageAsset{QStringLiteral("https://images.fake.invalid/{w}x{h}.{f}"), width, height});
        screenshot.validateImageAsset();
    }

    void vocabularyIsComplete()
    {
        QCOMPARE(displaytypes::all().size(), 33);
        for (T type : displaytypes::all())
            QCOMPARE(displaytypes::fromRawValue(displaytypes::rawValue(type)), type);
        QCOMPARE(displaytypes::fromRawValue(QStringLiteral("app_iphone_67")), std::nullopt);
        QCOMPARE(platforms::displayTypes(ScreenshotPlatform::iPhone).mid(0, 3),
                 (QList<T>{T::APP_IPHONE_67, T::APP_IPHONE_65, T::APP_IPHONE_61}));
        QCOMPARE(platforms::displayTypes(ScreenshotPlatform::unknown), QList<T>{});
        for (ScreenshotPlatform platform : platforms::all())
            for (T type : platforms::displayTypes(platform))
                QVERIFY(!displaytypes::rawValue(type).startsWith(u"IMESSAGE"));
        QCOMPARE(platforms::rawValue(ScreenshotPlatform::appleVision), QStringLiteral("Apple Vision"));
        QCOMPARE(platforms::symbolName(ScreenshotPlatform::mac), QStringLiteral("laptopcomputer"));
    }

    void storePlatform_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("defaults");
        QTest::newRow("IOS any case") << std::optional<QString>(QStringLiteral("iOs")) << "iOS"
                                      << "APP_IPHONE_67 APP_IPAD_PRO_3GEN_129";
        QTest::newRow("mac_os") << std::optional<QString>(QStringLiteral("mac_os")) << "macOS"
                                << "APP_DESKTOP";
        QTest::newRow("macOS") << std::optional<QString>(QStringLiteral("macOS")) << "macOS"
                               << "APP_DESKTOP";
        QTest::newRow("TV_OS is not a store platform") << std::optional<QString>(QStringLiteral("tv_os")) << ""
                                                       << "APP_APPLE_TV";
        QTest::newRow("VISION_OS") << std::optional<QString>(QStringLiteral("VISION_OS")) << ""
                                   << "APP_IPHONE_67";
        QTest::newRow("visionOS") << std::optional<QString>(QStringLiteral("visionOS")) << "visionOS"
                                  << "APP_IPHONE_67";
        QTest::newRow("empty") << std::optional<QString>(QString()) << ""
                               << "APP_IPHONE_67";
        QTest::newRow("none") << std::optional<QString>() << ""
                              << "APP_IPHONE_67 APP_IPAD_PRO_3GEN_129";
    }
    void storePlatform()
    {
        QFETCH(std::optional<QString>, text);
        const auto platform = appstoreplatforms::from(text);
        QTEST(platform ? appstoreplatforms::rawValue(*platform) : QString(), "expected");
        QStringList defaults;
        for (T type : DisplayTypeService::displayTypes(text))
            defaults.append(displaytypes::rawValue(type));
        QTEST(defaults.join(u' '), "defaults");
    }

    void progressIsClampedAndOnlyWhileUploading_data()
    {
        QTest::addColumn<double>("reported");
        QTest::addColumn<double>("stored");
        QTest::newRow("overshoot") << 1.7 << 1.0;
        QTest::newRow("negative") << -0.2 << 0.0;
        QTest::newRow("not a number") << std::nan("") << 1.0;
        QTest::newRow("half") << 0.5 << 0.5;
    }
    void progressIsClampedAndOnlyWhileUploading()
    {
        QFETCH(double, reported);
        auto pending = inState(ScreenshotUploadState::pending);
        pending->updateProgress(0.5);
        QCOMPARE(pending->uploadProgress(), 0.0);
        pending->startUpload();
        pending->updateProgress(reported);
        QTEST(pending->uploadProgress(), "stored");
    }

    void transitionsIgnoreTheWrongState()
    {
        for (auto state : {ScreenshotUploadState::pending, ScreenshotUploadState::failed}) {
            auto screenshot = inState(state);
            screenshot->markCompleted(QStringLiteral("server"), std::nullopt, std::nullopt);
            QCOMPARE(screenshot->serverId(), std::nullopt);
            QCOMPARE(screenshot->uploadState(), state);
        }
        auto uploading = inState(ScreenshotUploadState::pending);
        uploading->startUpload();
        uploading->markFailed(QStringLiteral("boom"));
        QVERIFY(uploading->canRetry());
        uploading->resetForRetry();
        QCOMPARE(uploading->uploadState(), ScreenshotUploadState::pending);
        QCOMPARE(uploading->uploadError(), std::nullopt);

        auto server = withAsset(10, 10);
        server->setUploadState(ScreenshotUploadState::failed);
        server->setUploadError(QStringLiteral("gone"));
        server->resetForRetry();
        QCOMPARE(server->uploadState(), ScreenshotUploadState::failed);
        QCOMPARE(server->uploadError(), QStringLiteral("gone"));
        QVERIFY(!server->canRetry());
    }

    void derivedValues()
    {
        QCOMPARE(withAsset(1, 1, T::APP_IPHONE_67, QStringLiteral("https://x/{w}/{h}.{f}"))->thumbnailURL(),
                 QStringLiteral("https://x/300/400.jpg"));
        QCOMPARE(withAsset(1, 1, T::APP_IPHONE_67, QStringLiteral("{w}-{w}"))->thumbnailURL(),
                 QStringLiteral("300-300"));
        QCOMPARE(withAsset(1, 1, T::APP_IPHONE_67, QStringLiteral("https://x/a.png"))->thumbnailURL(),
                 QStringLiteral("https://x/a.png"));
        QCOMPARE(withAsset(1290, 2796)->orientation(), ImageOrientation::portrait);
        QCOMPARE(withAsset(2796, 1290)->orientation(), ImageOrientation::landscape);
        QCOMPARE(withAsset(1000, 1000)->orientation(), ImageOrientation::square);
        QCOMPARE(withAsset(2796, 1290)->columnSpan(), 2);
        const auto local = inState(ScreenshotUploadState::pending);
        QCOMPARE(local->orientation(), ImageOrientation::portrait);
        QCOMPARE(local->aspectRatio(), 16.0 / 9.0);
        QVERIFY(!std::isfinite(withAsset(10, 0)->aspectRatio()));

        auto a = withAsset(100, 200);
        auto b = withAsset(300, 200);
        QVERIFY(*a == *b); // the asset is compared by its template alone
        b->setAssetDeliveryState(AssetDeliveryState{DeliveryState::failed, {}, std::nullopt});
        QVERIFY(*a == *b);
        b->setDisplayOrder(3);
        QVERIFY(!(*a == *b));
    }

    void assetErrorTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shown");
        QTest::newRow("known code wins") << "IMAGE_TOO_LARGE"
                                         << "whatever"
                                         << "Image file size exceeds 10MB limit";
        QTest::newRow("unknown with text") << "NEW_CODE"
                                           << "Service words"
                                           << "Service words";
        QTest::newRow("unknown without text") << "NEW_CODE"
                                              << ""
                                              << "Screenshot validation error";
        QTest::newRow("lower case is unknown") << "image_too_large"
                                               << ""
                                               << "Screenshot validation error";
    }
    void assetErrorTexts()
    {
        QFETCH(QString, code);
        QFETCH(QString, description);
        QTEST(AssetError({code, description}).displayMessage(), "shown");
    }

    void deliveryStateRawValues()
    {
        QCOMPARE(deliverystates::fromRawValue(QStringLiteral("COMPLETE")), DeliveryState::complete);
        QCOMPARE(deliverystates::fromRawValue(QStringLiteral("UPLOAD_COMPLETE")), std::nullopt);
        QCOMPARE(deliverystates::fromRawValue(QStringLiteral("complete")), std::nullopt);
    }

    void dimensionCheck()
    {
        withAsset(1440, 900, T::APP_DESKTOP)->validateImageAsset();
        try {
            withAsset(1920, 1080, T::APP_DESKTOP)->validateImageAsset();
            QFAIL("accepted a size the display type does not take");
        } catch (const ScreenshotValidationError &error) {
            QCOMPARE(error.kind(), ScreenshotValidationError::Kind::invalidDimensions);
            QCOMPARE(error.expected().size(), 4);
        }
        try {
            withAsset(1284, 2778)->validateImageAsset();
            QFAIL("accepted a size the display type does not take");
        } catch (const ScreenshotValidationError &error) {
            QCOMPARE(error.description(),
                     QStringLiteral("Invalid screenshot dimensions 1284\u00d72778. Expected: 1290\u00d72796, "
                                    "2796\u00d71290, 1320\u00d72868, 2868\u00d71320, 1260\u00d72736, 2736\u00d71260"));
        }
        QVERIFY_THROWS_EXCEPTION(ScreenshotValidationError,
                                 inState(ScreenshotUploadState::completed)->validateImageAsset());
    }

    void readiness_data()
    {
        QTest::addColumn<QString>("states"); // p pending, u uploading, c completed, f failed
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << false << int(vantro::ValidationSeverity::critical) << "Screenshots is required";
        QTest::newRow("one completed") << "c" << true << int(vantro::ValidationSeverity::info)
                                       << "Add more screenshots for better conversion";
        QTest::newRow("two completed") << "cc" << true << int(vantro::ValidationSeverity::info)
                                       << "Add more screenshots for better conversion";
        QTest::newRow("three completed") << "ccc" << true << int(vantro::ValidationSeverity::none) << "";
        QTest::newRow("two of three failed")
            << "fcf" << false << int(vantro::ValidationSeverity::error) << "2 screenshots failed to upload";
        QTest::newRow("one uploading") << "cucc" << false << int(vantro::ValidationSeverity::warning)
                                       << "1 screenshot still uploading";
        QTest::newRow("failure before upload")
            << "fu" << false << int(vantro::ValidationSeverity::error) << "1 screenshot failed to upload";
        QTest::newRow("three pending") << "ppp" << true << int(vantro::ValidationSeverity::none) << "";
    }
    void readiness()
    {
        QFETCH(QString, states);
        AppScreenshotList list;
        for (QChar c : states) {
            auto s = inState(ScreenshotUploadState::pending);
            if (c == u'u' || c == u'c' || c == u'f')
                s->startUpload();
            if (c == u'c')
                s->markCompleted(QStringLiteral("x"), std::nullopt, std::nullopt);
            if (c == u'f')
                s->markFailed(QStringLiteral("boom"));
            list.append(s);
        }
        const vantro::ValidationResult result = ScreenshotValidationService::validate(list);
        QTEST(result.isValid(), "valid");
        QTEST(int(result.severity()), "severity");
        QTEST(result.message(), "message");
        if (states == u"c") {
            QVERIFY(result.actionGuidance());
            QCOMPARE(result.actionGuidance()->primaryAction.type.items().size(), 4);
            QCOMPARE(result.businessReason(),
                     QStringLiteral("Apps with 4-6 screenshots see 25% higher download rates"));
            QCOMPARE(ScreenshotValidationService::validationMessage(list), std::nullopt);
        }
        QCOMPARE(ScreenshotValidationService::areAllUploaded(list),
                 !states.isEmpty() && states.count(u'c') == states.size());
    }

    void layout_data()
    {
        QTest::addColumn<ScreenshotPlatform>("platform");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("container");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        const double iphone = 480.0 * 1290.0 / 2796.0;
        QTest::newRow("iPhone 800") << ScreenshotPlatform::iPhone << "APP_IPHONE_67" << 800.0 << 3 << iphone << 480.0;
        QTest::newRow("iPhone 1200") << ScreenshotPlatform::iPhone << "APP_IPHONE_67" << 1200.0 << 4 << iphone << 480.0;
        QTest::newRow("iPhone 300") << ScreenshotPlatform::iPhone << "APP_IPHONE_67" << 300.0 << 1 << iphone << 480.0;
        QTest::newRow("iPad 800") << ScreenshotPlatform::iPad << "APP_IPAD_PRO_3GEN_129" << 800.0 << 2 << 315.0
                                  << 420.0;
        QTest::newRow("iPad 1400") << ScreenshotPlatform::iPad << "APP_IPAD_PRO_3GEN_129" << 1400.0 << 4 << 315.0
                                   << 420.0;
        QTest::newRow("Mac 800") << ScreenshotPlatform::mac << "APP_DESKTOP" << 800.0 << 2 << 366.0 << 228.75;
        QTest::newRow("Mac 1400") << ScreenshotPlatform::mac << "APP_DESKTOP" << 1400.0 << 3 << 1304.0 / 3
                                  << 1304.0 / 3 / 1.6;
        QTest::newRow("TV 800") << ScreenshotPlatform::appleTv << "APP_APPLE_TV" << 800.0 << 2 << 372.0 << 160.0;
        QTest::newRow("Watch 800") << ScreenshotPlatform::appleWatch << "APP_WATCH_ULTRA" << 800.0 << 6 << 110.0
                                   << 132.0;
        QTest::newRow("Vision 800") << ScreenshotPlatform::appleVision << "APP_APPLE_VISION_PRO" << 800.0 << 3 << 180.0
                                    << 135.0;
        QTest::newRow("unknown 800") << ScreenshotPlatform::unknown << "APP_IPHONE_67" << 800.0 << 4 << 160.0 << 224.0;
        QTest::newRow("platform decides the rule")
            << ScreenshotPlatform::iPhone << "APP_DESKTOP" << 800.0 << 2 << 330.0 << 206.25;
        QTest::newRow("narrower than the minimum")
            << ScreenshotPlatform::mac << "APP_DESKTOP" << 100.0 << 1 << 600.0 << 375.0;
    }
    void layout()
    {
        QFETCH(ScreenshotPlatform, platform);
        QFETCH(QString, type);
        QFETCH(double, container);
        QFETCH(double, width);
        QFETCH(double, height);
        const ResponsiveGridLayout layout =
            LayoutCalculationService::calculateLayout(platform, *displaytypes::fromRawValue(type), container);
        QTEST(int(layout.columns.size()), "columns");
        QVERIFY(qFuzzyCompare(layout.cardLayout.width, width));
        QVERIFY(qFuzzyCompare(layout.cardLayout.height, height));
        QCOMPARE(layout.columns.first().width, layout.cardLayout.width);
        QCOMPARE(layout.itemSpacing, layout.columns.first().spacing);
    }

    void pickerChoices()
    {
        using S = DeviceTypeSelectionService;
        QVERIFY(S::isPlatformAvailable(ScreenshotPlatform::appleWatch, {T::APP_WATCH_SERIES_3}));
        QVERIFY(!S::isPlatformAvailable(ScreenshotPlatform::unknown, displaytypes::all()));
        QCOMPARE(
            S::availablePlatforms({T::APP_DESKTOP, T::APP_IPAD_97, T::APP_IPHONE_35}),
            (QList<ScreenshotPlatform>{ScreenshotPlatform::iPhone, ScreenshotPlatform::iPad, ScreenshotPlatform::mac}));
        QCOMPARE(S::firstDisplayTypeToSelect({T::APP_IPHONE_61, T::APP_IPHONE_65}, T::APP_IPAD_97,
                                             ScreenshotPlatform::iPhone),
                 T::APP_IPHONE_65);
        QCOMPARE(S::firstDisplayTypeToSelect({T::APP_IPHONE_61, T::APP_IPHONE_65}, T::APP_IPHONE_61,
                                             ScreenshotPlatform::iPhone),
                 std::nullopt);
        QCOMPARE(S::platformToAutoSelect({T::APP_DESKTOP}, ScreenshotPlatform::iPhone), ScreenshotPlatform::mac);
        QCOMPARE(S::platformToAutoSelect({T::APP_DESKTOP}, ScreenshotPlatform::mac), std::nullopt);
        QCOMPARE(S::platformToAutoSelect({T::APP_DESKTOP, T::APP_IPHONE_67}, ScreenshotPlatform::iPhone), std::nullopt);
        QCOMPARE(S::sortedDisplayTypes({T::APP_IPHONE_67, T::APP_IPAD_105, T::APP_DESKTOP}),
                 (QList<T>{T::APP_DESKTOP, T::APP_IPAD_105, T::APP_IPHONE_67}));
        QCOMPARE(S::requiredDisplayTypes(std::nullopt),
                 (QList<T>{T::APP_IPHONE_67, T::APP_DESKTOP, T::APP_IPAD_PRO_3GEN_129}));
        QCOMPARE(S::platforms({T::APP_IPHONE_67, T::APP_APPLE_TV, T::APP_DESKTOP}),
                 (QList<ScreenshotPlatform>{ScreenshotPlatform::appleTv, ScreenshotPlatform::mac,
                                            ScreenshotPlatform::iPhone}));
    }

    void dragMoves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("order");
        QTest::newRow("1 onto 3") << 1 << 3 << 4 << "ACDBE";
        QTest::newRow("3 onto 1") << 3 << 1 << 1 << "ADBCE";
        QTest::newRow("0 onto 4") << 0 << 4 << 5 << "BCDEA";
        QTest::newRow("4 onto 0") << 4 << 0 << 0 << "EABCD";
    }
    void dragMoves()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        DragReorderController controller;
        QVERIFY(controller.beginDrag(from, QStringLiteral("item"), true, true));
        controller.setTarget(to);
        QVERIFY(controller.isTarget(to));
        const auto move = controller.drop(to, true);
        QVERIFY(move);
        QCOMPARE(move->sources, QList<int>{from});
        QTEST(move->destination, "destination");
        const QList<QChar> items{u'A', u'B', u'C', u'D', u'E'};
        QString order;
        for (QChar c : applyMove(items, *move))
            order.append(c);
        QTEST(order, "order");
        QCOMPARE(controller.draggedIndex(), std::nullopt);
    }

    void dragsThatMoveNothing()
    {
        DragReorderController controller;
        QVERIFY(controller.beginDrag(2, QStringLiteral("c"), true, true));
        QCOMPARE(controller.drop(2, true), std::nullopt); // onto itself
        QVERIFY(!controller.beginDrag(1, QStringLiteral("b"), false, true));
        QCOMPARE(controller.drop(3, true), std::nullopt); // nothing was picked up outside edit mode
        QVERIFY(!controller.beginDrag(1, QStringLiteral("b"), true, false));
        controller.setTarget(1);
        QVERIFY(!controller.isTarget(1)); // a foreign drag marks no target
        QVERIFY(controller.beginDrag(0, QStringLiteral("a"), true, true));
        controller.cancel(); // released between the cells
        QCOMPARE(controller.drop(3, true), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestScreenshotModel)
#include "tst_screenshot_model.moc"
