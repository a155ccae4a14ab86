#include "screenshot_validation_service.h"

#include <QCoreApplication>

#include <algorithm>

namespace tessaro {

vantro::ValidationResult ScreenshotValidationService::validate(const AppScreenshotList &screenshots)
{
    using vantro::ValidationResult;
    if (screenshots.isEmpty())
        return ValidationResult::required(QStringLiteral("Screenshots"),
                                          QStringLiteral("App Store requires at least 1 screenshot to process your "
                                                         "submission"));
    const auto count = [&screenshots](ScreenshotUploadState state) {
        return std::count_if(screenshots.begin(), screenshots.end(),
                             [state](const AppScreenshotPtr &s) { return s->uploadState() == state; });
    };
    if (const auto failed = count(ScreenshotUploadState::failed); failed > 0)
        return ValidationResult(false, vantro::ValidationSeverity::error,
                                QCoreApplication::translate("ScreenshotValidationService",
                                                            "%n screenshot(s) failed to upload", nullptr, int(failed)));
    if (const auto uploading = count(ScreenshotUploadState::uploading); uploading > 0)
        return ValidationResult(false, vantro::ValidationSeverity::warning,
                                QCoreApplication::translate("ScreenshotValidationService",
                                                            "%n screenshot(s) still uploading", nullptr,
                                                            int(uploading)));
    if (screenshots.size() > 2)
        return ValidationResult::valid();
    vantro::ActionGuidance guidance{
        vantro::ActionGuidance::Action{QStringLiteral("Add screenshots"),
                                       QStringLiteral("Show different features and use cases of your app"),
                                       vantro::ActionGuidance::Action::ActionType::manual(
                                           {QStringLiteral("Capture your app's key features"),
                                            QStringLiteral("Show different screens and workflows"),
                                            QStringLiteral("Use high-quality, well-lit screenshots"),
                                            QStringLiteral("Consider adding device frames for context")})},
        {},
        std::nullopt,
        QStringLiteral("5-10 minutes")};
    return ValidationResult(
        true, vantro::ValidationSeverity::info, QStringLiteral("Add more screenshots for better conversion"),
        std::nullopt, QStringLiteral("Apps with 4-6 screenshots see 25% higher download rates"),
        vantro::BusinessImpact::opportunity(QStringLiteral("Higher download rates")), guidance, std::nullopt);
}

std::optional<QString> ScreenshotValidationService::validationMessage(const AppScreenshotList &screenshots)
{
    const vantro::ValidationResult result = validate(screenshots);
    if (result.isValid())
        return std::nullopt;
    return result.message();
}

bool ScreenshotValidationService::areAllUploaded(const AppScreenshotList &screenshots)
{
    return !screenshots.isEmpty() && std::all_of(screenshots.begin(), screenshots.end(),
                                                 [](const AppScreenshotPtr &s) { return s->isCompleted(); });
}

} // namespace tessaro
