#pragma once

#include "change_tracking_entity.h"

#include <QList>
#include <QLoggingCategory>
#include <QPointer>

#include <memory>
#include <optional>
#include <variant>

namespace tessaro::kit::light {

Q_DECLARE_LOGGING_CATEGORY(lcWorkspace)

struct WorkspaceValidationIssue {
    QString id;
    QString title;
    QString description;
    bool isBlocking = false;
    std::optional<QString> entityId;

    // Issues are one issue when their ids match, whatever else they say.
    friend bool operator==(const WorkspaceValidationIssue &a, const WorkspaceValidationIssue &b)
    {
        return a.id == b.id;
    }
};

struct WorkspaceChecklistItem {
    enum class Priority { low = 1, medium = 2, high = 3, critical = 4 };
    static QList<Priority> allPriorities()
    {
        return {Priority::low, Priority::medium, Priority::high, Priority::critical};
    }
    static std::optional<Priority> priorityFromRawValue(int raw)
    {
        if (raw < 1 || raw > 4)
            return std::nullopt;
        return static_cast<Priority>(raw);
    }

    struct Blocked {
        QString reason;
        friend bool operator==(const Blocked &, const Blocked &) = default;
    };
    struct Pending {
        friend bool operator==(const Pending &, const Pending &) = default;
    };
    struct InProgress {
        friend bool operator==(const InProgress &, const InProgress &) = default;
    };
    struct Completed {
        friend bool operator==(const Completed &, const Completed &) = default;
    };
    struct Failed {
        friend bool operator==(const Failed &, const Failed &) = default;
    };
    using Status = std::variant<Blocked, Pending, InProgress, Completed, Failed>;

    QString id;
    QString title;
    QString description;
    Status status = Pending{};
    Priority priority = Priority::medium;

    friend bool operator==(const WorkspaceChecklistItem &, const WorkspaceChecklistItem &) = default;
};

using EntityList = QList<QPointer<ChangeTrackingEntity>>;

// Plain holders for grouping entities into one workspace; they carry no
// behaviour of their own yet.
class WorkspaceChangeTracker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    EntityList trackedEntities() const { return m_trackedEntities; }
    void setTrackedEntities(EntityList v);
signals:
    void changed();

private:
    EntityList m_trackedEntities;
};

class WorkspaceValidator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    EntityList registeredEntities() const { return m_registeredEntities; }
    void setRegisteredEntities(EntityList v);
    QList<WorkspaceValidationIssue> issues() const { return m_issues; }
    void setIssues(QList<WorkspaceValidationIssue> v);
signals:
    void changed();

private:
    EntityList m_registeredEntities;
    QList<WorkspaceValidationIssue> m_issues;
};

class WorkspaceCompletionGuide : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    EntityList registeredEntities() const { return m_registeredEntities; }
    void setRegisteredEntities(EntityList v);
    QList<WorkspaceChecklistItem> items() const { return m_items; }
    void setItems(QList<WorkspaceChecklistItem> v);
signals:
    void changed();

private:
    EntityList m_registeredEntities;
    QList<WorkspaceChecklistItem> m_items;
};

class WorkspaceActionHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isSaving() const { return m_isSaving; }
    void setIsSaving(bool v);
    bool isSubmitting() const { return m_isSubmitting; }
    void setIsSubmitting(bool v);
signals:
    void changed();

private:
    bool m_isSaving = false;
    bool m_isSubmitting = false;
};

// Owns the four components for as long as it lives.
class WorkspaceStore : public QObject {
    Q_OBJECT
public:
    explicit WorkspaceStore(QObject *parent = nullptr);

    WorkspaceChangeTracker *const changeTracker;
    WorkspaceValidator *const validator;
    WorkspaceCompletionGuide *const completionGuide;
    WorkspaceActionHandler *const actionHandler;
};

} // namespace tessaro::kit::light
