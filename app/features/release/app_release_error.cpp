#include "app_release_error.h"

namespace tessaro {

namespace {

const char *describe(AppReleaseError::Case which)
{
    switch (which) {
    case AppReleaseError::Case::submissionNotReady:
        return "The review submission is not ready for review, so nothing was submitted";
    case AppReleaseError::Case::unknownPlatform: return "The version's platform is not one App Store Connect knows";
    case AppReleaseError::Case::missingIdentifier: return "The app or version to submit has no id";
    }
    return "The review submission failed";
}

} // namespace

AppReleaseError::AppReleaseError(Case which, QString detail)
    : std::runtime_error(describe(which))
    , m_case(which)
    , m_detail(std::move(detail))
{
}

} // namespace tessaro
