/*
 * Classifies review submission states and describes a submission for display and for the log. Two
 * state lists answer separate questions, whether App Review holds the submission and whether it
 * may be withdrawn, and they overlap only in "WAITING_FOR_REVIEW". The predicates look states up
 * in these lists by exact text.
 */
#include "review_submission_info.h"

#include "statistics_log.h"

#include <QRegularExpression>

namespace tessaro::AppStore {

const QStringList &submissionStatesWithAppReview()
{
    // Built once, on first use, which makes returning a reference sound.
    static const QStringList states{QStringLiteral("WAITING_FOR_REVIEW"), QStringLiteral("IN_REVIEW"),
                                    QStringLiteral("UNRESOLVED_ISSUES")};
    return states;
}

bool isWithAppReview(const QString &submissionState)
{
    return submissionStatesWithAppReview().contains(submissionState);
}

const QStringList &cancellableSubmissionStates()
{
    // "IN_REVIEW" is absent, so a submission already being looked at cannot be withdrawn although
    // it is with App Review.
    static const QStringList states{QStringLiteral("WAITING_FOR_REVIEW"), QStringLiteral("READY_FOR_REVIEW")};
    return states;
}

bool ReviewSubmissionInfo::canCancel() const
{
    if (!state) {
        qCDebug(lcStatistics).noquote() << QStringLiteral("Cannot cancel submission %1: no state available").arg(id);
        return false;
    }
    // A "READY_FOR_REVIEW" submission that was never sent stops here, although its state is in the
    // cancellable list.
    if (!submittedDate) {
        qCDebug(lcStatistics).noquote()
            << QStringLiteral("Cannot cancel submission %1: no submitted date available").arg(id);
        return false;
    }
    const bool cancellable = cancellableSubmissionStates().contains(*state);
    qCDebug(lcStatistics).noquote() << QStringLiteral("Submission %1 with state '%2' can be cancelled: %3")
                                           .arg(id, *state, cancellable ? QStringLiteral("1") : QStringLiteral("0"));
    return cancellable;
}

QString ReviewSubmissionInfo::displayState() const
{
    if (!state)
        return QStringLiteral("Unknown State");
    if (*state == QLatin1String("WAITING_FOR_REVIEW"))
        return QStringLiteral("Waiting for Review");
    if (*state == QLatin1String("IN_REVIEW"))
        return QStringLiteral("In Review");
    if (*state == QLatin1String("READY_FOR_REVIEW"))
        return QStringLiteral("Ready for Review");
    if (*state == QLatin1String("UNRESOLVED_ISSUES"))
        return QStringLiteral("Unresolved Issues");
    // Any other state reads capitalised word by word; words are split at white
    // space only, and the white space itself is kept.
    QString text = state->toLower();
    // An underscore is not white space, so "SOME_STATE" becomes "Some_state", while "SOME STATE"
    // becomes "Some State".
    bool wordStart = true;
    for (QChar &c : text) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return text;
}

QString ReviewSubmissionInfo::describe() const
{
    // One arg() call fills all places in a single pass, so a "%2" inside a value is not replaced
    // in turn.
    return QStringLiteral("ReviewSubmissionInfo(id: %1, state: %2, platform: %3, submittedDate: %4)")
        .arg(id, state.value_or(QStringLiteral("nil")), platform.value_or(QStringLiteral("nil")),
             submittedDate ? submittedDate->toString(Qt::ISODate) : QStringLiteral("nil"));
}

} // namespace tessaro::AppStore
