#pragma once

#include "app_screenshot.h"

#include "validation_result.h"

#include <optional>

namespace tessaro {

// Whether the screenshots of one display type are ready for App Review.
class ScreenshotValidationService {
public:
    static vantro::ValidationResult validate(const AppScreenshotList &screenshots);
    // None when validate() judges the list valid, else its message.
    static std::optional<QString> validationMessage(const AppScreenshotList &screenshots);
    // Not empty and every one completed.
    static bool areAllUploaded(const AppScreenshotList &screenshots);
};

} // namespace tessaro
