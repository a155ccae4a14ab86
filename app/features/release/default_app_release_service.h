#pragma once

#include "app_release_service.h"

#include <memory>

namespace tessaro {

class AscRequestProvider;

// The live review-submission service over one request provider, which it
// keeps. Holds no other state, so concurrent calls do not interfere; the
// requests of one call go out one after another. Nothing is retried or rolled
// back: a submission or item created before a later step failed stays.
class DefaultAppReleaseService final : public AppReleaseService {
public:
    explicit DefaultAppReleaseService(std::shared_ptr<AscRequestProvider> provider);

    const std::shared_ptr<AscRequestProvider> &provider() const { return m_provider; }

    // The app's submission on `platform` that is ready for review, else a new
    // one. The lookup and create errors pass unchanged.
    QCoro::Task<asc::ReviewSubmission> findOrCreateReviewSubmission(AppVersion app, QString platform);

    QCoro::Task<std::optional<ReviewSubmissionDocument>> submitForReview(AppVersion app, QString platform) override;
    QCoro::Task<ReviewSubmissionDocument> cancelReviewSubmission(QString id) override;
    // Creates an empty submission of the app on `platform`. Nothing in the
    // application calls it.
    QCoro::Task<ReviewSubmissionDocument> createReviewSubmission(QString appId, QString platform);

private:
    // The submission with whether it was found (true) or made now (false).
    QCoro::Task<std::pair<asc::ReviewSubmission, bool>> findOrCreate(const AppVersion &app, const QString &platform);
    QCoro::Task<ReviewSubmissionDocument> send(asc::WireRequest wire);

    std::shared_ptr<AscRequestProvider> m_provider;
};

} // namespace tessaro
