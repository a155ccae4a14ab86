#include "mock_app.h"

namespace tessaro {

AppStore::AppPtr makeMockApp()
{
    AppStore::AppInfoLocalization info{QStringLiteral("mock-info-en"),
                                       QStringLiteral("Sample App"),
                                       QStringLiteral("A sample subtitle"),
                                       QStringLiteral("en-US"),
                                       QStringLiteral("https://example.com/privacy"),
                                       std::nullopt};
    auto appInfo =
        std::make_shared<AppStore::AppInfo>(QStringLiteral("mock-info"), QList{info}, QStringLiteral("en-US"),
                                            QStringLiteral("6002"), std::nullopt, std::nullopt, std::nullopt);
    AppStore::AppStoreVersionLocalization localization;
    localization.appStoreVersionLocalizationId = QStringLiteral("mock-version-en");
    localization.locale = QStringLiteral("en-US");
    localization.description = QStringLiteral("A sample description of the app.");
    localization.keywords = QStringLiteral("sample,preview");
    AppStore::Build build;
    build.id = QStringLiteral("1");
    build.version = QStringLiteral("1.0.0");
    build.isPrimary = true;
    auto version = std::make_shared<AppStore::AppStoreVersion>(
        QStringLiteral("mock-version"), QStringLiteral("1.0.0"), QStringLiteral("iOS"), QStringLiteral("© Sample"),
        QStringLiteral("READY_FOR_SALE"), ReleaseType::None, QDateTime::currentDateTime(), QList{localization},
        QList{build}, std::nullopt);
    return std::make_shared<AppStore::App>(QStringLiteral("mock-app"), QStringLiteral("Sample App"),
                                           QStringLiteral("com.example.sample"), QStringLiteral("SAMPLE"),
                                           QStringLiteral("en-US"), std::nullopt, appInfo, version,
                                           QList<AppStore::AppStoreVersionPtr>{});
}

} // namespace tessaro
