/*
 * Shows where the selected app stands with App Review, with a timeline, the version history and
 * the compliance answers. fetch reads the review history and hands back a closure that stores it
 * in m_history; render then builds the whole page from that and from the app's model. It first
 * settles which submission to show and which version state may be believed, then passes both to
 * reviewStatusPresentation and reviewTimeline, which share rulingOf and so read a version's state
 * alike. followSubmission has the page drawn again when the selected version's submission changes.
 */
#include "app_review_detail_view.h"

#include "date_text.h"

#include "app_store_age_rating.h"
#include "app_store_version.h"
#include "build_presentation.h"
#include "kit_style.h"
#include "modern_card.h"
#include "modern_info_section.h"
#include "modern_section.h"
#include "modern_status_row.h"
#include "stacking_row_layout.h"
#include "status_badge.h"
#include "symbol_view.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace tessaro {

using namespace kit;

namespace {

// Takes the day in the user's own time zone: 23:30 UTC is already the next day two hours further
// east. No date gives an empty string, and the version row then leaves its date line out.
QString dateText(const std::optional<QDateTime> &date)
{
    return date ? mediumDateText(date->toLocalTime().date()) : QString();
}

QString dateTimeText(const std::optional<QDateTime> &date)
{
    return date ? mediumDateTimeText(*date) : QString();
}

// Lets the free functions here translate in the view's context. Methods of the widget classes find
// a member tr first and do not come here.
QString tr(const char *text)
{
    return QCoreApplication::translate("AppReviewDetailView", text);
}

QString ageRatingText(const std::optional<QString> &rating)
{
    if (!rating)
        return tr("Not rated yet");
    return appStoreAgeRatingLabel(*rating);
}

QString contentRightsText(const std::optional<ContentRightsDeclaration> &declaration)
{
    if (!declaration)
        return tr("Not declared");
    return *declaration == ContentRightsDeclaration::UsesThirdPartyContent ? tr("Uses Third-Party Content")
                                                                           : tr("No Third-Party Content");
}

// What a version's state says of the verdict. none covers states before a verdict as well as empty
// and unknown ones, and leaves the answer to the submission. A new value needs its own case in
// rulingPresentation and in reviewTimeline, where the default branch would otherwise call it
// withdrawn.
enum class Ruling { none, approved, onSale, pendingRelease, rejected, withdrawn, removed, replaced };

// Whether App Review has ruled on a version, read from its state. A version
// on sale reads READY_FOR_DISTRIBUTION in the newer state field and
// READY_FOR_SALE in the older one; both are taken.
Ruling rulingOf(const QString &versionState)
{
    // Built once, on the first call. Keys are matched exactly, in upper case, so the raw state
    // must be passed and not the lower-case status key. A state missing from this table counts as
    // not ruled on.
    static const QHash<QString, Ruling> rulings{
        {QStringLiteral("READY_FOR_SALE"), Ruling::onSale},
        {QStringLiteral("READY_FOR_DISTRIBUTION"), Ruling::onSale},
        {QStringLiteral("PREORDER_READY_FOR_SALE"), Ruling::onSale},
        {QStringLiteral("PENDING_DEVELOPER_RELEASE"), Ruling::pendingRelease},
        {QStringLiteral("PENDING_APPLE_RELEASE"), Ruling::approved},
        {QStringLiteral("PROCESSING_FOR_APP_STORE"), Ruling::approved},
        {QStringLiteral("PROCESSING_FOR_DISTRIBUTION"), Ruling::approved},
        {QStringLiteral("ACCEPTED"), Ruling::approved},
        {QStringLiteral("REJECTED"), Ruling::rejected},
        {QStringLiteral("METADATA_REJECTED"), Ruling::rejected},
        {QStringLiteral("INVALID_BINARY"), Ruling::rejected},
        {QStringLiteral("DEVELOPER_REJECTED"), Ruling::withdrawn},
        {QStringLiteral("REMOVED_FROM_SALE"), Ruling::removed},
        {QStringLiteral("DEVELOPER_REMOVED_FROM_SALE"), Ruling::removed},
        {QStringLiteral("REPLACED_WITH_NEW_VERSION"), Ruling::replaced},
    };
    return rulings.value(versionState, Ruling::none);
}

// Gives no value for Ruling::none and one for each other ruling. reviewTimeline relies on this
// when it takes the title of a rejected version without checking the result.
std::optional<ReviewStatusPresentation> rulingPresentation(const QString &versionState)
{
    const QString key = versionState.toLower();
    const QColor green = theme::color(ColorRole::Green);
    const QColor red = theme::color(ColorRole::Red);
    const QColor gray = theme::color(ColorRole::Gray);
    switch (rulingOf(versionState)) {
    case Ruling::none: return std::nullopt;
    case Ruling::onSale:
        // The states that count as on sale share one fixed key, so READY_FOR_DISTRIBUTION gets the
        // key ready_for_sale and not its own name in lower case.
        return ReviewStatusPresentation{AppStore::stateFullName(versionState),
                                        tr("Your app has been approved and is available on the App Store"),
                                        QStringLiteral("checkmark.seal.fill"), green, QStringLiteral("ready_for_sale")};
    case Ruling::pendingRelease:
        return ReviewStatusPresentation{AppStore::stateFullName(versionState),
                                        tr("Approved by App Review; it goes on sale once you release it."),
                                        QStringLiteral("checkmark.seal.fill"), green, key};
    case Ruling::approved:
        // Several states end here, so the title is a plain Approved, while the key still tells
        // them apart: PROCESSING_FOR_APP_STORE keeps processing_for_app_store.
        return ReviewStatusPresentation{tr("Approved"),
                                        tr("Approved by App Review; App Store Connect is preparing the release."),
                                        QStringLiteral("checkmark.seal.fill"), green, key};
    case Ruling::rejected:
        if (versionState == u"METADATA_REJECTED")
            return ReviewStatusPresentation{
                AppStore::stateFullName(versionState),
                tr("App Review rejected this version's metadata; its reasons are in App Store Connect."),
                QStringLiteral("xmark.octagon.fill"), red, key};
        if (versionState == u"INVALID_BINARY")
            return ReviewStatusPresentation{AppStore::stateFullName(versionState),
                                            tr("The build of this version could not be reviewed; attach another."),
                                            QStringLiteral("xmark.octagon.fill"), red, key};
        return ReviewStatusPresentation{AppStore::stateFullName(versionState),
                                        tr("App Review rejected this version; its reasons are in App Store Connect."),
                                        QStringLiteral("xmark.octagon.fill"), red, key};
    case Ruling::withdrawn:
        return ReviewStatusPresentation{AppStore::stateFullName(versionState),
                                        tr("This version was withdrawn from review."),
                                        QStringLiteral("arrow.uturn.backward.circle"), gray, key};
    case Ruling::removed:
        return ReviewStatusPresentation{AppStore::stateFullName(versionState),
                                        tr("This version is no longer on the App Store."),
                                        QStringLiteral("minus.circle"), gray, key};
    case Ruling::replaced:
        return ReviewStatusPresentation{AppStore::stateFullName(versionState),
                                        tr("A newer version has taken this one's place on the App Store."),
                                        QStringLiteral("arrow.triangle.2.circlepath"), gray, key};
    }
    // Each enumerator returns above. With no default in the switch, a compiler can warn when a new
    // ruling has no case.
    return std::nullopt;
}

} // namespace

// Decides in a fixed order: the verdict in the version's state, then the submission's state, and
// the version's waiting states only where there is no submission. A COMPLETE submission of a
// REJECTED version therefore reads as rejected, while the same submission with an empty version
// state reads Review Complete.
ReviewStatusPresentation reviewStatusPresentation(const std::optional<ReviewHistory::Submission> &submission,
                                                  const QString &versionState)
{
    if (std::optional<ReviewStatusPresentation> ruled = rulingPresentation(versionState))
        return *ruled;
    if (!submission) {
        // Older submissions are not listed as review submissions: a version in
        // review without one is still in review.
        if (versionState == u"WAITING_FOR_REVIEW")
            return {AppStore::stateFullName(versionState), tr("Submitted and waiting for App Review to start."),
                    QStringLiteral("clock"), theme::color(ColorRole::Orange), versionState.toLower()};
        if (versionState == u"IN_REVIEW")
            return {AppStore::stateFullName(versionState), tr("App Review is looking at your submission."),
                    QStringLiteral("doc.text.magnifyingglass"), theme::color(ColorRole::Orange),
                    versionState.toLower()};
        if (versionState == u"WAITING_FOR_EXPORT_COMPLIANCE")
            return {AppStore::stateFullName(versionState),
                    tr("Answer the export compliance question of the build before it can be reviewed."),
                    QStringLiteral("exclamationmark.triangle.fill"), theme::color(ColorRole::Orange),
                    versionState.toLower()};
        return {tr("No Review Submission"), tr("This app has not been submitted for review yet."),
                QStringLiteral("doc.badge.plus"), theme::color(ColorRole::Gray), QStringLiteral("not_submitted")};
    }
    const QString key = submission->state.toLower();
    const QString state = submission->state;
    if (state == u"READY_FOR_REVIEW")
        return {AppStore::stateFullName(state), tr("Prepared, but not yet submitted to App Review."),
                QStringLiteral("doc.text"), theme::color(ColorRole::Blue), key};
    if (state == u"WAITING_FOR_REVIEW")
        return {AppStore::stateFullName(state), tr("Submitted and waiting for App Review to start."),
                QStringLiteral("clock"), theme::color(ColorRole::Orange), key};
    if (state == u"IN_REVIEW")
        return {AppStore::stateFullName(state), tr("App Review is looking at your submission."),
                QStringLiteral("doc.text.magnifyingglass"), theme::color(ColorRole::Orange), key};
    if (state == u"UNRESOLVED_ISSUES")
        return {AppStore::stateFullName(state), tr("App Review found issues that need your attention."),
                QStringLiteral("exclamationmark.triangle.fill"), theme::color(ColorRole::Red), key};
    if (state == u"CANCELING")
        return {AppStore::stateFullName(state), tr("The submission is being withdrawn from review."),
                QStringLiteral("xmark.circle"), theme::color(ColorRole::Gray), key};
    if (state == u"COMPLETING")
        return {AppStore::stateFullName(state), tr("App Review has finished; the outcome is being applied."),
                QStringLiteral("checkmark.circle"), theme::color(ColorRole::Green), key};
    // Finished, but the version's state does not say how: no verdict is claimed.
    if (state == u"COMPLETE")
        return {tr("Review Complete"), tr("App Review has finished with this submission."),
                QStringLiteral("checkmark.circle"), theme::color(ColorRole::Blue), key};
    // A state not named above, or an empty one, still gets a row: its name from stateFullName, no
    // explanation and a neutral gray, so nothing is claimed about the outcome.
    return {AppStore::stateFullName(state), QString(), QStringLiteral("questionmark.circle"),
            theme::color(ColorRole::Gray), key};
}

// Lists the steps oldest first. A list that is not empty holds exactly one current step, with
// completed ones before it and pending ones after it; keep that when adding a state. The list is
// empty when there is neither a usable ruling nor a submission, and render then leaves the
// timeline out.
QList<TimelineStep> reviewTimeline(const std::optional<ReviewHistory::Submission> &submission,
                                   const QString &versionState)
{
    using S = ReviewTimelineItem::TimelineStatus;
    QList<TimelineStep> steps;
    const Ruling ruling = rulingOf(versionState);
    // removed and replaced say what became of a version after its review, not how the review went,
    // so they are left to the submission's own steps below. A replaced version without a listed
    // submission has no timeline.
    if (ruling != Ruling::none && ruling != Ruling::removed && ruling != Ruling::replaced) {
        // The steps up to the ruling are done; when they happened is known
        // only for a listed submission.
        steps << TimelineStep{tr("Submitted for Review"), submission ? dateTimeText(submission->submittedDate) : QString(),
                              S::completed};
        // A version withdrawn may never have reached App Review: only a
        // ruling says the review took place.
        if (ruling != Ruling::withdrawn)
            steps << TimelineStep{tr("In Review"), QString(), S::completed};
        // Adds the end of the story to the steps above. PENDING_DEVELOPER_RELEASE comes to five:
        // submitted, in review and approved are completed, the state itself is current, and the
        // name of READY_FOR_SALE is pending.
        switch (ruling) {
        case Ruling::onSale:
            steps << TimelineStep{tr("Approved"), QString(), S::completed}
                  << TimelineStep{AppStore::stateFullName(versionState), QString(), S::current};
            break;
        case Ruling::pendingRelease:
            steps << TimelineStep{tr("Approved"), QString(), S::completed}
                  << TimelineStep{AppStore::stateFullName(versionState), QString(), S::current}
                  << TimelineStep{AppStore::stateFullName(QStringLiteral("READY_FOR_SALE")), QString(), S::pending};
            break;
        case Ruling::approved:
            steps << TimelineStep{tr("Approved"), QString(), S::current}
                  << TimelineStep{AppStore::stateFullName(QStringLiteral("READY_FOR_SALE")), QString(), S::pending};
            break;
        case Ruling::rejected:
            // Uses the status row's title, so the timeline and the row above it name the rejection
            // in the same words.
            steps << TimelineStep{rulingPresentation(versionState)->title, QString(), S::current};
            break;
        // Only withdrawn gets here, as the enclosing condition has kept out none, removed and
        // replaced.
        default: steps << TimelineStep{tr("Withdrawn from Review"), QString(), S::current}; break;
        }
        return steps;
    }
    if (!submission)
        return {};
    const QString state = submission->state;
    // Either sign is enough to treat the submission as not sent: no submission date, or a
    // READY_FOR_REVIEW state even if a date is present. From here on the date is known to exist.
    if (!submission->submittedDate || state == u"READY_FOR_REVIEW") {
        steps << TimelineStep{tr("Prepared for Submission"), QString(), S::current}
              << TimelineStep{tr("Submitted for Review"), QString(), S::pending};
        return steps;
    }
    steps << TimelineStep{tr("Submitted for Review"), dateTimeText(submission->submittedDate), S::completed};
    // WAITING_FOR_REVIEW yields four steps in all: submitted is completed, waiting is current, and
    // review and completion are pending. CANCELING gets no In Review step, since that state does
    // not tell whether the review had begun.
    if (state == u"WAITING_FOR_REVIEW")
        steps << TimelineStep{tr("Waiting for Review"), QString(), S::current}
              << TimelineStep{tr("In Review"), QString(), S::pending}
              << TimelineStep{tr("Review Complete"), QString(), S::pending};
    else if (state == u"IN_REVIEW")
        steps << TimelineStep{tr("In Review"), QString(), S::current}
              << TimelineStep{tr("Review Complete"), QString(), S::pending};
    else if (state == u"UNRESOLVED_ISSUES")
        steps << TimelineStep{tr("In Review"), QString(), S::completed}
              << TimelineStep{tr("Unresolved Issues"), QString(), S::current};
    else if (state == u"CANCELING")
        steps << TimelineStep{tr("Canceling"), QString(), S::current};
    else if (state == u"COMPLETING")
        steps << TimelineStep{tr("In Review"), QString(), S::completed}
              << TimelineStep{tr("Completing"), QString(), S::current};
    else
        steps << TimelineStep{tr("In Review"), QString(), S::completed}
              << TimelineStep{tr("Review Complete"), QString(), S::current};
    return steps;
}

ReviewTimelineItem::ReviewTimelineItem(const QString &title, const QString &date, TimelineStatus status,
                                       QWidget *parent)
    : QWidget(parent)
    , m_status(status)
{
    // The starting values are the look of a pending step; only completed and current replace them.
    QString symbol = QStringLiteral("circle");
    QColor color = theme::color(ColorRole::SecondaryText);
    if (status == TimelineStatus::completed) {
        symbol = QStringLiteral("checkmark.circle.fill");
        color = theme::color(ColorRole::Green);
    } else if (status == TimelineStatus::current) {
        symbol = QStringLiteral("circle.fill");
        color = theme::color(ColorRole::Blue);
    }
    auto *panel = new PanelWidget(this);
    panel->setPanel(8, quaternaryFill(0.3));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(new SymbolView(symbol, color, 16, 20, false, panel));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makeLabel(title, TextStyle::Callout, theme::color(ColorRole::PrimaryText), panel, QFont::Medium));
    if (!date.isEmpty())
        texts->addWidget(makeLabel(date, TextStyle::Caption, theme::color(ColorRole::SecondaryText), panel));
    row->addLayout(texts, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

ModernReviewVersionRow::ModernReviewVersionRow(const ReviewVersion &version, QWidget *parent)
    : QWidget(parent)
    , m_version(version)
{
    auto *row = new StackingRowLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    row->addWidget(new SymbolView(QStringLiteral("app.badge"), theme::color(ColorRole::Blue), 16, 24, true, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    auto *title = makeLabel(tr("Version ") + version.version, TextStyle::Callout, theme::color(ColorRole::PrimaryText),
                            this, QFont::DemiBold);
    // Kept on one line so that the Current capsule stands right beside the version; the stretch
    // after them takes up the spare width.
    title->setWordWrap(false);
    line->addWidget(title);
    if (version.isCurrent)
        line->addWidget(makeCapsuleLabel(tr("Current"), theme::color(ColorRole::Blue), this));
    line->addStretch(1);
    texts->addLayout(line);
    if (!version.date.isEmpty())
        texts->addWidget(makeLabel(version.date, TextStyle::Caption, theme::color(ColorRole::SecondaryText), this));
    row->addLayout(texts, 1);
    // A history row names its state in full, in the colour its badge would have.
    auto *stateName = makeLabel(version.status, TextStyle::Caption, StatusBadge::presentation(statusKey()).color, this,
                                QFont::Medium);
    stateName->setObjectName(QStringLiteral("stateName"));
    stateName->setWordWrap(false);
    row->addWidget(stateName, 0, Qt::AlignVCenter);
}

// Prefers the raw state and falls back on the shown text, so Ready for Sale becomes
// ready_for_sale. The text is copied first because QString::replace changes the string it is
// called on. The constructor already calls this for the badge colour, which works because
// m_version is set in the initializer list.
QString ModernReviewVersionRow::statusKey() const
{
    if (!m_version.state.isEmpty())
        return m_version.state.toLower();
    return QString(m_version.status).replace(u' ', u'_').toLower();
}

void ModernReviewVersionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPanel(painter, QRectF(rect()), 12, quaternaryFill(0.3),
               m_version.isCurrent ? theme::withOpacity(theme::color(ColorRole::Blue), 0.3) : QColor(Qt::transparent),
               1.0);
}

AppReviewDetailView::AppReviewDetailView(EnvironmentValues environment, QWidget *parent)
    : AppOverviewScreen(std::move(environment), tr("App Review"),
                        tr("Monitor your app's review status and manage submission details."),
                        QStringLiteral("checkmark.seal"), parent)
{
}

// The status and timeline show the submission the selected version holds:
// a submission made or read back while the page is shown shows at once.
void AppReviewDetailView::followSubmission(const AppStore::AppStoreVersionPtr &version)
{
    // Refreshed on each render, before the early return below, because the signal handler compares
    // against it. Were it set only for a new version, later signals would be measured against an
    // outdated submission.
    m_shownSubmission = version ? version->reviewSubmission() : std::nullopt;
    if (m_followedVersion == version.get())
        return;
    // The version has changed, so the old one's signals are cut before the new one is connected.
    // The early return above keeps repeated renders of one version from adding a second
    // connection.
    if (m_followedVersion)
        disconnect(m_followedVersion, nullptr, this, nullptr);
    m_followedVersion = version.get();
    if (!version)
        return;
    connect(version.get(), &AppStore::AppStoreVersion::reviewSubmissionChanged, this, [this] {
        // Draws again only if the submission differs from the one last shown, so a signal that
        // brings the same value costs nothing. The new render passes through followSubmission and
        // updates that record. Outside the loaded state rerender does nothing, and the next render
        // reads the model afresh.
        if (m_followedVersion && m_followedVersion->reviewSubmission() != m_shownSubmission)
            rerender();
    });
}

QString AppReviewDetailView::noAppText() const
{
    return tr("Select an app to see its review status.");
}

QCoro::Task<AppOverviewScreen::Commit> AppReviewDetailView::fetch(std::shared_ptr<AscRequestProvider> provider,
                                                                  AppStore::AppPtr app)
{
    // No member is read or written after this await, since the screen may be gone by then; the
    // result stays in the coroutine until the page calls the closure. A failure leaves as an
    // exception, which the base class turns into the error panel.
    ReviewHistory history = co_await fetchReviewHistory(std::move(provider), app->id());
    // Called by the page only while it exists and this is its newest load.
    co_return [this, history = std::move(history)] { m_history = history; };
}

void AppReviewDetailView::render(QVBoxLayout *body, const AppStore::AppPtr &app)
{
    const AppStore::AppStoreVersionPtr selected = app ? app->currentVersion() : nullptr;
    followSubmission(selected);
    // A version's state as App Store Connect lists it, else as the app's model has it.
    const auto stateOf = [this, &selected](const std::optional<QString> &versionId) {
        // An absent id matches neither a listed version nor the selected one and gives an empty
        // state, which rulingOf reads as no ruling. The listing comes first because the model's
        // state is only a substitute for versions it does not contain.
        for (const ReviewHistory::Version &version : std::as_const(m_history.versions))
            if (versionId && version.id == *versionId)
                return version.state;
        return selected && versionId == selected->id() ? selected->appVersionState().value_or(QString()) : QString();
    };
    const QString selectedState = selected ? stateOf(selected->id()) : QString();
    // The selected version's own submission; else, while the selected version
    // has not gone to App Review, the newest of its platform, else the newest.
    std::optional<ReviewHistory::Submission> current;
    // The first match wins, so the list has to be ordered newest first for this to be the
    // version's latest submission; the fallbacks below count on the same order.
    for (const ReviewHistory::Submission &submission : std::as_const(m_history.submissions)) {
        if (selected && submission.appStoreVersionId == selected->id()) {
            current = submission;
            break;
        }
    }
    // The submission the app itself made of the selected version, as App
    // Store Connect answered it (or as the app last read it back). A listing
    // read before the service applied it does not show it yet, shows it not
    // yet submitted, or shows only an earlier submission of the version (a
    // resubmission): the newest the app knows of is shown, dated as answered.
    // A listing that shows only an earlier one was read before this one was
    // sent, so what it says of the version's state is older too.
    bool listingPredatesKnown = false;
    // The date is required because the comparison below orders submissions by it. known exists
    // only with a selected version, so selected can be used freely inside this block.
    if (const std::optional<AppStore::ReviewSubmissionInfo> known =
            selected ? selected->reviewSubmission() : std::nullopt;
        known && known->submittedDate && known->isWithAppReview()) {
        // If the listing has submission A sent at 9:00 and the app knows of B sent at 15:00, this
        // is true and B will be shown. It is false if A was sent at 16:00, has no date, or is the
        // known submission itself.
        const bool earlierListed = current && current->id != known->id && current->submittedDate &&
                                   *current->submittedDate < *known->submittedDate;
        if (!current || (current->id == known->id && !current->submittedDate) || earlierListed) {
            // Set only for the resubmission case. When the submission is merely absent from the
            // listing, or listed without a date, the listed version state is still used.
            listingPredatesKnown = earlierListed;
            // Gaps in the known answer are filled: the platform comes from the selected version,
            // and a missing state becomes empty, which ends in the neutral last branch of
            // reviewStatusPresentation.
            current = ReviewHistory::Submission{known->id, known->platform.value_or(selected->platform()),
                                                known->state.value_or(QString()), known->submittedDate,
                                                selected->id()};
        }
    }
    // A version App Review has ruled on, or has in hand, speaks for itself
    // even where its submission is not listed (older ones are not).
    const bool selectedSpeaks = selected && (rulingOf(selectedState) != Ruling::none ||
                                             selectedState == u"WAITING_FOR_REVIEW" || selectedState == u"IN_REVIEW" ||
                                             selectedState == u"WAITING_FOR_EXPORT_COMPLIANCE");
    for (const ReviewHistory::Submission &submission : std::as_const(m_history.submissions)) {
        if (current || selectedSpeaks)
            break;
        if (!selected || submission.platform == selected->platform())
            current = submission;
    }
    if (!current && !selectedSpeaks && !m_history.submissions.isEmpty())
        current = m_history.submissions.first();

    // Review status.
    auto *statusContent = new QWidget;
    auto *statusColumn = new QVBoxLayout(statusContent);
    statusColumn->setContentsMargins(0, 0, 0, 0);
    statusColumn->setSpacing(20);
    // A status is always named with the version it is for: the submission
    // shown may be an older version's while a newer one is selected.
    std::optional<QString> reviewedVersion;
    // The name stays unset when the submission carries no version id or its version is not in the
    // listing. The subtitle then drops its version prefix, and the note below speaks of another
    // version.
    if (current && current->appStoreVersionId) {
        for (const ReviewHistory::Version &version : std::as_const(m_history.versions))
            if (version.id == *current->appStoreVersionId)
                reviewedVersion = version.versionString;
    } else if (!current && selectedSpeaks) {
        reviewedVersion = selected->version();
    }
    // The state must belong to the version whose submission is shown. Suppose a version was
    // REJECTED and has been resubmitted, but the listing still has the old submission: passing
    // REJECTED on would override the new submission. The empty state gives no ruling, so the new
    // submission's WAITING_FOR_REVIEW decides.
    const QString versionState = listingPredatesKnown ? QString()
                                 : current            ? stateOf(current->appStoreVersionId)
                                 : selectedSpeaks     ? selectedState
                                                      : QString();
    const ReviewStatusPresentation status = reviewStatusPresentation(current, versionState);
    // Both values go into one arg call, which fills the places in a single pass, so a percent sign
    // inside the version string is not taken for a place to fill.
    const QString subtitle =
        reviewedVersion ? tr("Version %1 · %2").arg(*reviewedVersion, status.subtitle) : status.subtitle;
    auto *statusRow = new ModernStatusRow(status.title, subtitle, status.icon, status.color, status.statusKey);
    statusRow->setObjectName(QStringLiteral("reviewStatus"));
    statusColumn->addWidget(statusRow);
    // A submission without a version id also counts as another version's here, because an empty
    // optional is unequal to any id.
    if (current && selected && current->appStoreVersionId != selected->id()) {
        const QString note =
            reviewedVersion
                ? tr("Version %1 has not been submitted for review yet; the status above is for version %2.")
                      .arg(selected->version(), *reviewedVersion)
                : tr("Version %1 has not been submitted for review yet; the status above is for another version.")
                      .arg(selected->version());
        auto *label = makeLabel(note, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText));
        label->setObjectName(QStringLiteral("reviewVersionNote"));
        label->setWordWrap(true);
        statusColumn->addWidget(label);
    }
    const QList<TimelineStep> steps = reviewTimeline(current, versionState);
    if (!steps.isEmpty()) {
        auto *timeline = new QVBoxLayout;
        timeline->setSpacing(12);
        timeline->addWidget(makeLabel(tr("Review Timeline"), TextStyle::Callout, theme::color(ColorRole::PrimaryText),
                                      nullptr, QFont::DemiBold));
        auto *items = new QVBoxLayout;
        items->setSpacing(8);
        for (const TimelineStep &step : steps)
            items->addWidget(new ReviewTimelineItem(step.title, step.date, step.status));
        timeline->addLayout(items);
        // The labels and items above were made without a parent. Adding their layout to
        // statusColumn hands them to statusContent, so they are deleted with it when the body is
        // cleared.
        statusColumn->addLayout(timeline);
    }
    body->addWidget(new ModernSection(
        tr("Review Status"), tr("Current status of your app review process"),
        QStringLiteral("checkmark.circle"), theme::color(ColorRole::Green),
        new ModernCard(tr("Current Review Status"),
                       tr("Your app's current position in the review process."), statusContent)));

    // Version history.
    auto *versionsContent = new QWidget;
    auto *versionsColumn = new QVBoxLayout(versionsContent);
    versionsColumn->setContentsMargins(0, 0, 0, 0);
    versionsColumn->setSpacing(12);
    for (const ReviewHistory::Version &version : std::as_const(m_history.versions)) {
        // The fields are filled by position, so their order must follow ReviewVersion. The Current
        // mark goes to the version selected in the app, which need not be the one on sale. The raw
        // state is passed beside its full name so that the row can pick its colour without
        // deriving a key from the text.
        const ReviewVersion row{version.versionString, AppStore::stateFullName(version.state),
                                dateText(version.createdDate), selected && selected->id() == version.id, version.state};
        versionsColumn->addWidget(new ModernReviewVersionRow(row));
    }
    if (m_history.versions.isEmpty())
        versionsColumn->addWidget(
            makeLabel(tr("No versions yet."), TextStyle::Subheadline, theme::color(ColorRole::SecondaryText)));
    body->addWidget(new ModernSection(
        tr("Version History"), tr("Track review status across different app versions"),
        QStringLiteral("clock.arrow.circlepath"), theme::color(ColorRole::Blue),
        new ModernCard(tr("Version History"),
                       tr("Review status for all submitted versions of your app."), versionsContent)));

    // Review information.
    const AppStore::AppInfoPtr info = app ? app->appInfo() : nullptr;
    auto *information = new ModernInfoSection(
        tr("App Details"), QStringLiteral("app.badge"), theme::color(ColorRole::Blue),
        {{tr("Age Rating"), ageRatingText(info ? info->appStoreAgeRating() : std::nullopt),
          QStringLiteral("person.crop.circle.badge.checkmark"), theme::color(ColorRole::Green)},
         {tr("Content Rights"), contentRightsText(app ? app->contentRightsDeclaration() : std::nullopt),
          QStringLiteral("doc.text"), theme::color(ColorRole::Orange)}});
    // What App Review reads of the selected version: whether it uses the
    // advertising identifier, and the export compliance answer of its build.
    const ReviewHistory::Version *reviewed = nullptr;
    // Points into m_history, which render does not change, so the pointer stays valid to the end.
    // Going through std::as_const also keeps the shared Qt list from detaching, which would move
    // its elements.
    for (const ReviewHistory::Version &version : std::as_const(m_history.versions))
        if (selected && version.id == selected->id())
            reviewed = &version;
    QString exportCompliance = tr("No Build Attached");
    // The build is checked before the answer, so that a version without a build is not shown as
    // having left the question open. With a build there are three outcomes: no answer, yes and no.
    // The initial text also serves when no version is selected or the selected one is not listed.
    if (reviewed && reviewed->buildId) {
        exportCompliance = !reviewed->usesNonExemptEncryption ? tr("Not Answered")
                           : *reviewed->usesNonExemptEncryption ? tr("Uses Non-Exempt Encryption")
                                                                : tr("No Non-Exempt Encryption");
    }
    // Kept optional so that a missing answer, or no listed version, reads Not Answered and not No.
    const std::optional<bool> idfa = reviewed ? reviewed->usesIdfa : std::nullopt;
    auto *compliance = new ModernInfoSection(
        QStringLiteral("Compliance"), QStringLiteral("checkmark.shield"), theme::color(ColorRole::Green),
        {{tr("Export Compliance"), exportCompliance, QStringLiteral("globe"), theme::color(ColorRole::Blue)},
         {tr("Advertising Identifier"), !idfa ? tr("Not Answered") : *idfa ? tr("Yes") : tr("No"),
          QStringLiteral("rectangle.badge.xmark"), theme::color(ColorRole::Red)}});
    compliance->setObjectName(QStringLiteral("complianceInfo"));
    auto *informationContent = new QWidget;
    auto *informationColumn = new QVBoxLayout(informationContent);
    informationColumn->setContentsMargins(0, 0, 0, 0);
    informationColumn->setSpacing(20);
    informationColumn->addWidget(information);
    informationColumn->addWidget(compliance);
    body->addWidget(new ModernSection(
        tr("Review Information"), tr("Detailed information about your app review"),
        QStringLiteral("doc.text.magnifyingglass"), theme::color(ColorRole::Purple),
        new ModernCard(tr("Review Information"),
                       tr("Detailed information about your app's review process and requirements."),
                       informationContent)));
}

} // namespace tessaro
