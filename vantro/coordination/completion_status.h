#pragma once

#include <QString>
#include <QtGlobal>

namespace vantro {

// The overall state of a checklist. Which case applies when is the rule of the
// guide that reports it.
class CompletionStatus {
public:
    enum class Kind { inProgress, hasBlockingIssues, hasOptionalItems, notStarted, readyForSubmission };

    static CompletionStatus inProgress(qint64 completed, qint64 total)
    {
        return CompletionStatus(Kind::inProgress, completed, total);
    }
    static CompletionStatus hasBlockingIssues(qint64 count) { return CompletionStatus(Kind::hasBlockingIssues, count); }
    static CompletionStatus hasOptionalItems(qint64 count) { return CompletionStatus(Kind::hasOptionalItems, count); }
    static CompletionStatus notStarted() { return CompletionStatus(Kind::notStarted); }
    static CompletionStatus readyForSubmission() { return CompletionStatus(Kind::readyForSubmission); }

    Kind kind() const { return m_kind; }
    // `completed` of inProgress, `count` of the two counting cases; 0 otherwise.
    qint64 count() const { return m_first; }
    // `total` of inProgress; 0 otherwise.
    qint64 total() const { return m_second; }

    bool canProceed() const;
    // A fraction between 0 and 1; the two counting cases report a fixed 0.8.
    double progressPercentage() const;

    // The case name with its labelled payload, e.g. "inProgress(completed: 2, total: 5)".
    QString toString() const;

    friend bool operator==(const CompletionStatus &, const CompletionStatus &) = default;

private:
    explicit CompletionStatus(Kind kind, qint64 first = 0, qint64 second = 0)
        : m_kind(kind)
        , m_first(first)
        , m_second(second)
    {
    }

    Kind m_kind;
    qint64 m_first;
    qint64 m_second;
};

// Counts over a checklist.
struct CompletionProgress {
    qint64 completedItems = 0;
    qint64 totalItems = 0;
    qint64 requiredItems = 0;
    qint64 optionalItems = 0;
    qint64 blockedItems = 0;

    bool hasBlockingIssues() const { return blockedItems > 0; }
    double progressPercentage() const { return totalItems < 1 ? 0.0 : double(completedItems) / double(totalItems); }
    bool isComplete() const { return completedItems == totalItems && blockedItems == 0; }
};

} // namespace vantro
