/*
 * Holds the data of one App Store version and turns state strings into display text. The plain
 * setters store and then emit, while the review submission follows a longer path:
 * confirmSubmission stores it and arms a hold, and applyReadSubmission consults that hold to
 * decide whether a later read replaces it or is dropped. effectiveState then picks between the
 * submission's state and the version's own. The free functions work on the string alone.
 */
#include "app_store_version.h"

#include "statistics_log.h"

#include <QCoreApplication>

namespace tessaro::AppStore {

namespace {

// Lends tr() to the free functions below, under the translation context "AppStoreState"; existing
// translations are looked up by that name. Text from titleCased does not pass through it.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(AppStoreState)
};

} // namespace

namespace {

// Title case as the review screens write the states: "Waiting for Review",
// "Replaced with New Version"; a first word keeps its capital.
QString titleCased(const QString &state)
{
    // "REPLACED_WITH_NEW_VERSION" first becomes "Replaced With New Version"; the second pass then
    // lowers "With", giving "Replaced with New Version".
    QString text = state;
    text.replace(u'_', u' ');
    bool startOfWord = true;
    for (QChar &ch : text) {
        if (ch == u' ') {
            startOfWord = true;
            continue;
        }
        ch = startOfWord ? ch.toUpper() : ch.toLower();
        startOfWord = false;
    }
    static const QStringList small{QStringLiteral("For"), QStringLiteral("With"), QStringLiteral("From"),
                                   QStringLiteral("And"), QStringLiteral("Of"), QStringLiteral("To")};
    QStringList words = text.split(u' ');
    bool first = true;
    // An empty word, as a leading underscore leaves, does not count as the first, so the first
    // real word still keeps its capital.
    for (QString &word : words) {
        if (!first && small.contains(word))
            word = word.toLower();
        if (!word.isEmpty())
            first = false;
    }
    return words.join(u' ');
}

// Expects a lower-cased key. Both the underscored and the run-together spellings count, so
// "READY_FOR_SALE" and "ReadyForSale" agree once lowered.
bool isOnSale(const QString &key)
{
    return key == u"ready_for_sale" || key == u"readyforsale" || key == u"ready_for_distribution" ||
           key == u"readyfordistribution";
}

} // namespace

QString stateDisplayName(const QString &state)
{
    const QString key = state.toLower();
    if (isOnSale(key))
        return Tr::tr("Ready");
    if (key == u"in_review" || key == u"inreview")
        return Tr::tr("In Review");
    if (key == u"prepare_for_submission" || key == u"prepareforsubmission")
        return Tr::tr("Preparing");
    // The original spelling goes in, not the key; titleCased sets the case of each letter itself.
    return titleCased(state);
}

QString stateFullName(const QString &state)
{
    // The service renamed "ready for sale" without changing what it means;
    // the page keeps the name its users know.
    if (isOnSale(state.toLower()))
        return Tr::tr("Ready for Sale");
    return titleCased(state);
}

QString versionStateText(const QString &state)
{
    // Text equal to its own upper case is taken as the service's spelling: "READY_FOR_SALE" gives
    // "Ready", while "Ready_For_Sale" comes back untouched.
    return state == state.toUpper() ? stateDisplayName(state) : state;
}

bool isEditableState(const std::optional<QString> &state)
{
    // The comparison is exact and an absent state is not editable, so "rejected" in lower case
    // gives false.
    return state && (*state == u"PREPARE_FOR_SUBMISSION" || *state == u"REJECTED" || *state == u"DEVELOPER_REJECTED");
}

AppStoreVersion::AppStoreVersion(QString id, QString version, QString platform, std::optional<QString> copyright,
                                 std::optional<QString> appVersionState, std::optional<ReleaseType> releaseType,
                                 std::optional<QDateTime> earliestReleaseDate,
                                 QList<AppStoreVersionLocalization> appStoreVersionLocalizations, QList<Build> builds,
                                 std::optional<ReviewSubmissionInfo> reviewSubmission, QObject *parent)
    : QObject(parent)
    , m_id(std::move(id))
    , m_version(std::move(version))
    , m_platform(std::move(platform))
    , m_copyright(std::move(copyright))
    , m_appVersionState(std::move(appVersionState))
    , m_releaseType(releaseType)
    , m_earliestReleaseDate(std::move(earliestReleaseDate))
    , m_localizations(std::move(appStoreVersionLocalizations))
    , m_builds(std::move(builds))
{
    // Goes through the setter so that the same reset and log apply; the log reads m_version, which
    // the initialiser list has already filled.
    setReviewSubmission(reviewSubmission);
}

void AppStoreVersion::setId(const QString &id)
{
    // Stored before the signal, as in the other setters: a directly connected slot that calls the
    // getter reads the new value.
    m_id = id;
    emit idChanged();
}

void AppStoreVersion::setVersion(const QString &version)
{
    m_version = version;
    emit versionChanged();
}

void AppStoreVersion::setPlatform(const QString &platform)
{
    m_platform = platform;
    emit platformChanged();
}

void AppStoreVersion::setCopyright(const std::optional<QString> &copyright)
{
    m_copyright = copyright;
    emit copyrightChanged();
}

void AppStoreVersion::setAppVersionState(const std::optional<QString> &state)
{
    m_appVersionState = state;
    emit appVersionStateChanged();
}

void AppStoreVersion::setReleaseType(std::optional<ReleaseType> releaseType)
{
    m_releaseType = releaseType;
    emit releaseTypeChanged();
}

void AppStoreVersion::setEarliestReleaseDate(const std::optional<QDateTime> &date)
{
    m_earliestReleaseDate = date;
    emit earliestReleaseDateChanged();
}

void AppStoreVersion::setAppStoreVersionLocalizations(const QList<AppStoreVersionLocalization> &localizations)
{
    m_localizations = localizations;
    emit appStoreVersionLocalizationsChanged();
}

void AppStoreVersion::setBuilds(const QList<Build> &builds)
{
    m_builds = builds;
    emit buildsChanged();
}

void AppStoreVersion::setBuildsFailure(const std::optional<QString> &failure)
{
    m_buildsFailure = failure;
    emit buildsFailureChanged();
}

void AppStoreVersion::setReviewSubmission(const std::optional<ReviewSubmissionInfo> &submission)
{
    // Setting a submission directly ends any hold, so the hold of an earlier submission cannot
    // screen reads against this one. Both fields are cleared before the signal goes out.
    m_submissionHold.reset();
    m_stateBeforeSubmission.reset();
    m_reviewSubmission = submission;
    emit reviewSubmissionChanged();
    qCDebug(lcStatistics).noquote() << QStringLiteral("Review submission updated for version %1: %2")
                                           .arg(m_version, submission ? submission->describe() : QStringLiteral("nil"));
}

void AppStoreVersion::confirmSubmission(const ReviewSubmissionInfo &submission, std::chrono::milliseconds hold)
{
    // Copied before the setter runs, since slots called from its signal could change the version's
    // state.
    const std::optional<QString> before = m_appVersionState;
    setReviewSubmission(submission);
    // Must follow setReviewSubmission, which clears both fields; armed any earlier, the hold would
    // be lost at once.
    m_stateBeforeSubmission = before;
    m_submissionHold = QDeadlineTimer(hold);
}

void AppStoreVersion::applyReadSubmission(const std::optional<QString> &readState,
                                          const std::optional<ReviewSubmissionInfo> &read)
{
    // A read that does not show when the submission known here was sent says
    // nothing of that: the date stays.
    std::optional<ReviewSubmissionInfo> readSubmission = read;
    // Only a read of the same submission id inherits the known date; another submission without a
    // date stays without one.
    if (readSubmission && !readSubmission->submittedDate && m_reviewSubmission &&
        m_reviewSubmission->id == readSubmission->id)
        readSubmission->submittedDate = m_reviewSubmission->submittedDate;
    // All conditions must hold for a read to be dropped. After a submission confirmed from
    // "PREPARE_FOR_SUBMISSION", a read one minute later with that same state and no submission is
    // dropped; one showing "WAITING_FOR_REVIEW", in either the version or the submission, gets
    // through. Two absent states compare equal.
    const bool predatesSubmission = m_submissionHold && !m_submissionHold->hasExpired() &&
                                    readState == m_stateBeforeSubmission &&
                                    !(readSubmission && readSubmission->isWithAppReview());
    if (predatesSubmission) {
        qCDebug(lcStatistics).noquote()
            << QStringLiteral("Review submission of version %1 read as before its confirmed submission; kept: %2")
                   .arg(m_version, m_reviewSubmission ? m_reviewSubmission->describe() : QStringLiteral("nil"));
        return;
    }
    // Accepting a read also ends the hold, through the setter, so later reads are no longer
    // screened.
    setReviewSubmission(readSubmission);
}

std::optional<QString> AppStoreVersion::effectiveState() const
{
    // The submission's state counts only with a submission date and a non-empty text. One prepared
    // but not yet sent, having no date, leaves the version's own state showing.
    if (m_reviewSubmission && m_reviewSubmission->submittedDate && m_reviewSubmission->state &&
        !m_reviewSubmission->state->isEmpty())
        return m_reviewSubmission->state;
    return m_appVersionState;
}

} // namespace tessaro::AppStore
