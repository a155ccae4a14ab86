#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vantro {

// One step of a submission checklist.
struct CompletionItem {
    // Where a step stands. Only `completed` counts as done; `optional` does not.
    class CompletionStatus {
    public:
        enum class Kind { blocked, completed, missing, optional, inProgress };

        static CompletionStatus blocked(const QString &reason) { return CompletionStatus(Kind::blocked, reason); }
        static CompletionStatus completed() { return CompletionStatus(Kind::completed); }
        static CompletionStatus missing() { return CompletionStatus(Kind::missing); }
        static CompletionStatus optional() { return CompletionStatus(Kind::optional); }
        static CompletionStatus inProgress() { return CompletionStatus(Kind::inProgress); }

        Kind kind() const { return m_kind; }
        // Why a blocked step is blocked; empty for the other kinds.
        QString reason() const { return m_reason; }
        bool isCompleted() const { return m_kind == Kind::completed; }
        bool isBlocked() const { return m_kind == Kind::blocked; }

        friend bool operator==(const CompletionStatus &, const CompletionStatus &) = default;

    private:
        explicit CompletionStatus(Kind kind, QString reason = {})
            : m_kind(kind)
            , m_reason(std::move(reason))
        {
        }

        Kind m_kind;
        QString m_reason;
    };

    // How much a step matters; ordered by raw value.
    enum class Priority { optional = 1, recommended = 2, required = 3, critical = 4 };

    static std::optional<Priority> priorityFromRawValue(int rawValue);
    static QList<Priority> allPriorities();
    // `required` and `critical` are required; `optional` and `recommended` are optional.
    static bool isRequiredPriority(Priority priority)
    {
        return priority == Priority::required || priority == Priority::critical;
    }

    QString id;
    QString title;
    QString description;
    CompletionStatus status;
    Priority priority;
    std::optional<QString> category;

    bool isDone() const { return status.isCompleted(); }
    bool isRequired() const { return isRequiredPriority(priority); }

    friend bool operator==(const CompletionItem &, const CompletionItem &) = default;
};

inline int rawValue(CompletionItem::Priority priority)
{
    return static_cast<int>(priority);
}

inline auto operator<=>(CompletionItem::Priority a, CompletionItem::Priority b)
{
    return rawValue(a) <=> rawValue(b);
}

} // namespace vantro
