#include "default_app_release_service.h"

#include "api_transport.h"
#include "app_release_error.h"
#include "asc_error.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "console.h"
#include "review_submission_lookup.h"
#include "review_submission_requests.h"
#include "statistics_log.h"

namespace tessaro {

namespace {

const QString kReadyForReview = QStringLiteral("READY_FOR_REVIEW");

void requireKnownPlatform(const QString &platform)
{
    if (!asc::isKnownPlatform(platform))
        throw AppReleaseError(AppReleaseError::Case::unknownPlatform, platform);
}

// The service's own account of a refused request, for whoever reads the console.
void printRequestFailure(const AscError &error, const QString &opening)
{
    console::print(opening + QString::number(error.httpStatus()) + QStringLiteral(" and the following errors:"));
    for (const AscErrorEntry &entry : error.errors()) {
        console::print(QStringLiteral("Error code: ") + entry.code);
        console::print(QStringLiteral("Error title: ") + entry.title);
        console::print(QStringLiteral("Error detail: ") + entry.detail);
    }
}

QString describe(const std::exception &error)
{
    if (const auto *asc = dynamic_cast<const AscError *>(&error))
        return asc->message();
    return QString::fromUtf8(error.what());
}

} // namespace

DefaultAppReleaseService::DefaultAppReleaseService(std::shared_ptr<AscRequestProvider> provider)
    : m_provider(std::move(provider))
{
}

QCoro::Task<AppReleaseService::ReviewSubmissionDocument> DefaultAppReleaseService::send(asc::WireRequest wire)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    const HttpResponse response = co_await provider->perform(std::move(wire));
    try {
        co_return ReviewSubmissionDocument::decode(response);
    } catch (const AscError &error) {
        throw error.withReply(response.statusCode, response.rateLimit);
    }
}

QCoro::Task<std::pair<asc::ReviewSubmission, bool>> DefaultAppReleaseService::findOrCreate(const AppVersion &app,
                                                                                           const QString &platform)
{
    requireKnownPlatform(platform);
    if (app.appId.isEmpty() || app.id.isEmpty())
        throw AppReleaseError(AppReleaseError::Case::missingIdentifier);

    asc::WireRequest lookup = review_requests::listReadySubmissions(app.appId, platform);
    const ApiListDocument found = co_await sendForList(m_provider, std::move(lookup));
    if (const std::optional<ApiResource> chosen = chooseReviewSubmission(found, platform)) {
        qCInfo(lcStatistics).noquote() << QStringLiteral("Found existing review submission: %1").arg(chosen->id);
        co_return std::pair(asc::ReviewSubmission::fromResource(asc::Resource::fromJson(chosen->toJson())), true);
    }

    qCInfo(lcStatistics).noquote()
        << QStringLiteral("🌐 API: Creating review submission for app %1 with platform %2").arg(app.appId, platform);
    asc::WireRequest create = review_requests::createSubmission(app.appId, platform);
    const ReviewSubmissionDocument created = co_await send(std::move(create));
    co_return std::pair(created.data, false);
}

QCoro::Task<asc::ReviewSubmission> DefaultAppReleaseService::findOrCreateReviewSubmission(AppVersion app,
                                                                                          QString platform)
{
    const auto [submission, found] = co_await findOrCreate(app, platform);
    Q_UNUSED(found);
    co_return submission;
}

QCoro::Task<std::optional<AppReleaseService::ReviewSubmissionDocument>>
DefaultAppReleaseService::submitForReview(AppVersion app, QString platform)
{
    const auto [submission, found] = co_await findOrCreate(app, platform);
    const std::optional<QString> state = submission.attributes ? submission.attributes->state : std::nullopt;
    if (state != kReadyForReview)
        throw AppReleaseError(AppReleaseError::Case::submissionNotReady, state.value_or(QStringLiteral("no state")));
    // A found submission may hold the version from an earlier attempt whose
    // submit failed; adding it again would be refused.
    bool holdsVersion = false;
    if (found) {
        asc::WireRequest request = review_requests::listItems(submission.id);
        const ApiListDocument items = co_await sendForList(m_provider, std::move(request));
        holdsVersion = itemsHoldVersion(items, app.id);
    }

    // A ready submission may already hold other items (an event, another
    // version); it is never submitted without this version in it.
    if (!holdsVersion) {
        qCInfo(lcStatistics).noquote() << QStringLiteral(
                                              "🌐 API: Creating review submission item for app %1 with platform %2")
                                              .arg(app.appId, platform);
        asc::WireRequest item = review_requests::createItem(submission.id, app.id);
        co_await sendForNothing(m_provider, std::move(item));
    }

    qCInfo(lcStatistics).noquote()
        << QStringLiteral("🌐 API: Submitting review for app %1 with platform %2").arg(app.appId, platform);
    try {
        asc::WireRequest submit = review_requests::submit(submission.id);
        co_return co_await send(std::move(submit));
    } catch (const AscError &error) {
        if (error.kind() == AscError::Kind::Status)
            printRequestFailure(error, QStringLiteral("Request failed with statuscode: "));
        else
            qCCritical(lcStatistics).noquote()
                << QStringLiteral("Failed to submit for review: %1").arg(describe(error));
        throw;
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote() << QStringLiteral("Failed to submit for review: %1").arg(describe(error));
        throw;
    }
}

QCoro::Task<AppReleaseService::ReviewSubmissionDocument>
DefaultAppReleaseService::createReviewSubmission(QString appId, QString platform)
{
    requireKnownPlatform(platform);
    qCInfo(lcStatistics).noquote() << QStringLiteral("🌐 API: Submitting app %1 for review").arg(appId);
    try {
        asc::WireRequest create = review_requests::createSubmission(appId, platform);
        ReviewSubmissionDocument reply = co_await send(std::move(create));
        qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Successfully submitted for review: %1").arg(reply.data.id);
        co_return reply;
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote() << QStringLiteral("❌ Failed to submit for review: %1").arg(describe(error));
        throw;
    }
}

QCoro::Task<AppReleaseService::ReviewSubmissionDocument> DefaultAppReleaseService::cancelReviewSubmission(QString id)
{
    qCInfo(lcStatistics).noquote() << QStringLiteral("🌐 API: Canceling review submission %1").arg(id);
    try {
        asc::WireRequest cancel = review_requests::cancel(id);
        ReviewSubmissionDocument reply = co_await send(std::move(cancel));
        qCInfo(lcStatistics).noquote()
            << QStringLiteral("✅ Successfully canceled review submission: %1").arg(reply.data.id);
        co_return reply;
    } catch (const AscError &error) {
        if (error.kind() == AscError::Kind::Status)
            printRequestFailure(error, QStringLiteral("Cancel review failed with statuscode: "));
        else
            qCCritical(lcStatistics).noquote()
                << QStringLiteral("❌ Failed to cancel review submission: %1").arg(describe(error));
        throw;
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("❌ Failed to cancel review submission: %1").arg(describe(error));
        throw;
    }
}

} // namespace tessaro
