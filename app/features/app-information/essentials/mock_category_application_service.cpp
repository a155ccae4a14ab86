/*
 * Answers every service call on the spot, with no network and no stored state. None of these
 * coroutines awaits anything, so each finished task carries its result, or its exception, straight
 * to the caller. Calls may come in any order, and no read reflects an earlier write.
 */
#include "mock_category_application_service.h"

#include "console.h"

namespace tessaro {

QCoro::Task<ApiListDocument> MockCategoryApplicationService::fetchAppInfoLocalization(QString, QString)
{
    // Thrown inside a coroutine, this is kept in the task and reaches the caller when the task is
    // awaited, not at the call.
    throw Unsupported("The category sample service has no app info localizations");
    // Never reached, but it makes the body a coroutine; without it the throw would leave the call
    // directly.
    co_return {};
}

QCoro::Task<void> MockCategoryApplicationService::updateAppPrivacy(QString, std::optional<QString>,
                                                                   std::optional<QString>)
{
    // The co_return alone makes this a coroutine, which yields a completed task.
    co_return;
}

QCoro::Task<void> MockCategoryApplicationService::updateContentRights(QString, ContentRightsDeclaration)
{
    co_return;
}

QCoro::Task<void> MockCategoryApplicationService::updateBasicAppInformation(QString, QString, std::optional<QString>)
{
    co_return;
}

QCoro::Task<void> MockCategoryApplicationService::updateLocalization(QString, QString, std::optional<QString>,
                                                                     std::optional<QString>, std::optional<QString>,
                                                                     std::optional<QString>, std::optional<QString>,
                                                                     std::optional<QString>)
{
    co_return;
}

QCoro::Task<void> MockCategoryApplicationService::updateVersion(QString, std::optional<QString>,
                                                                std::optional<QString>)
{
    co_return;
}

QCoro::Task<void> MockCategoryApplicationService::updateAppInformation(QString, std::optional<QString> primaryCategory,
                                                                       std::optional<QString> secondaryCategory)
{
    // An absent primary with secondary "GAMES" prints "Primary: unchanged, Secondary: GAMES"; a
    // present but empty string prints as empty. Passing both values to one arg() call keeps a "%2"
    // inside the first from being replaced.
    console::print(QStringLiteral("Updating categories - Primary: %1, Secondary: %2")
                       .arg(primaryCategory.value_or(QStringLiteral("unchanged")),
                            secondaryCategory.value_or(QStringLiteral("none"))));
    co_return;
}

QCoro::Task<void> MockCategoryApplicationService::updateAgeRatingDeclaration(QString, ApiResource)
{
    co_return;
}

QCoro::Task<std::optional<QString>> MockCategoryApplicationService::fetchAgeRatingDeclaration(QString)
{
    // An empty optional is a normal result, so awaiting this does not throw.
    co_return std::nullopt;
}

} // namespace tessaro
