#pragma once

#include "app_overview_screen.h"
#include "release_overview.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <optional>

namespace tessaro {

// The review situation of the selected app: where its current review
// submission stands with a timeline of the steps, the review history of its
// versions, and what App Review reads about the app.
class AppReviewDetailView : public AppOverviewScreen {
    Q_OBJECT
public:
    explicit AppReviewDetailView(EnvironmentValues environment, QWidget *parent = nullptr);

    const ReviewHistory &history() const { return m_history; }

protected:
    QCoro::Task<Commit> fetch(std::shared_ptr<AscRequestProvider> provider, AppStore::AppPtr app) override;
    void render(QVBoxLayout *body, const AppStore::AppPtr &app) override;
    QString noAppText() const override;

private:
    void followSubmission(const AppStore::AppStoreVersionPtr &version);

    ReviewHistory m_history;
    QPointer<AppStore::AppStoreVersion> m_followedVersion;
    std::optional<AppStore::ReviewSubmissionInfo> m_shownSubmission;
};

// One step of the review timeline.
class ReviewTimelineItem : public QWidget {
    Q_OBJECT
public:
    enum class TimelineStatus { completed, current, pending };
    ReviewTimelineItem(const QString &title, const QString &date, TimelineStatus status, QWidget *parent = nullptr);
    TimelineStatus status() const { return m_status; }

private:
    TimelineStatus m_status;
};

// One version of the review history.
struct ReviewVersion {
    QString version;
    QString status; // display form, "Waiting for Review"
    QString date;
    bool isCurrent = false;
    QString state; // as App Store Connect names it; the badge's key where given
};

class ModernReviewVersionRow : public QWidget {
    Q_OBJECT
public:
    explicit ModernReviewVersionRow(const ReviewVersion &version, QWidget *parent = nullptr);
    const ReviewVersion &version() const { return m_version; }
    bool showsCurrentBadge() const { return m_version.isCurrent; }
    QString statusKey() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ReviewVersion m_version;
};

// How the screen names a submission's state.
struct ReviewStatusPresentation {
    QString title;
    QString subtitle;
    QString icon;
    QColor color;
    QString statusKey;
};
// What the screen says of a version's review: the version's own state
// decides once App Review has ruled on it (approved, on sale, rejected,
// withdrawn); until then the submission's state does.
ReviewStatusPresentation reviewStatusPresentation(const std::optional<ReviewHistory::Submission> &submission,
                                                  const QString &versionState = {});
struct TimelineStep {
    QString title;
    QString date;
    ReviewTimelineItem::TimelineStatus status;
};
QList<TimelineStep> reviewTimeline(const std::optional<ReviewHistory::Submission> &submission,
                                   const QString &versionState = {});

} // namespace tessaro
