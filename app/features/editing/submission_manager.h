#pragma once

#include "app_release_service.h"
#include "app_store_app.h"
#include "tracked.h"
#include "unified_change_tracker.h"

#include <QColor>
#include <QObject>

#include <memory>

namespace tessaro {

// An entity that knows which app (and so which selected version) a review
// submission is for. The submission manager asks the first registered one.
class SubmissionAppSource {
public:
    virtual ~SubmissionAppSource() = default;
    virtual AppStore::AppPtr submissionApp() const = 0;
};

// A requirement of App Review still unmet: the field it is about and what
// its rule says of it there.
struct UnmetRequirement {
    const vantro::TrackedBase *field = nullptr;
    vantro::ValidationResult result;
};

// An entity that may hold back a submission for review without holding back
// saving: it names what is still missing (empty when nothing is).
class SubmissionPrecondition {
public:
    virtual ~SubmissionPrecondition() = default;
    virtual QList<UnmetRequirement> unmetSubmissionRequirements() const = 0;
};

// Owns (or shares) the change tracker of one editing context and is the only
// road to App Review: it forwards the tracker's queries and commands, sums the
// tracker up in a status line and colour, and submits the selected version for
// review or cancels a review through the release service.
//
// Main thread only. Every failure is a vantro::ChangeTrackingError.
class SubmissionManager final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxEntities = 10000;

    // A tracker of its own (10 000 entities, logging off), no release service.
    explicit SubmissionManager(QObject *parent = nullptr);
    explicit SubmissionManager(std::shared_ptr<vantro::UnifiedChangeTracker> changeTracker,
                               std::shared_ptr<AppReleaseService> appReleaseService = {}, QObject *parent = nullptr);

    const std::shared_ptr<vantro::UnifiedChangeTracker> &changeTracker() const { return m_changeTracker; }
    const std::shared_ptr<AppReleaseService> &appReleaseService() const { return m_appReleaseService; }

    // Forwarded to the tracker.
    bool registerEntity(const std::shared_ptr<vantro::TrackableEntity> &entity);
    void unregisterEntity(const QString &entityId);
    template<typename Entity> std::shared_ptr<Entity> getEntity(const QString &id) const
    {
        return m_changeTracker->getEntity<Entity>(id);
    }
    bool hasUnsavedChanges() const { return m_changeTracker->hasUnsavedChanges(); }
    bool isValid() const { return m_changeTracker->isValid(); }
    bool canSubmit() const { return m_changeTracker->canSubmit(); }
    QString changeDescription() const { return m_changeTracker->changeDescription(); }
    QStringList validationErrors() const { return m_changeTracker->validationErrors(); }
    QList<std::shared_ptr<vantro::TrackableEntity>> registeredEntities() const
    {
        return m_changeTracker->registeredEntities();
    }
    QList<std::shared_ptr<vantro::TrackableEntity>> entitiesWithChanges() const
    {
        return m_changeTracker->entitiesWithChanges();
    }
    QList<std::shared_ptr<vantro::TrackableEntity>> entitiesWithErrors() const
    {
        return m_changeTracker->entitiesWithErrors();
    }
    bool hasChanges(const QString &entityId) const { return m_changeTracker->hasChanges(entityId); }
    bool isValid(const QString &entityId) const { return m_changeTracker->isValid(entityId); }
    void discard(const QString &entityId) { m_changeTracker->discard(entityId); }
    QString getStatusText(const QString &entityId) const { return m_changeTracker->getStatusText(entityId); }
    void notifyChange() { m_changeTracker->notifyChange(); }

    // Empties the tracker.
    void reset();
    QString statusText() const;
    QColor statusColor() const;
    QColor statusColor(const QString &entityId) const;
    void discardAll();
    // Saves one entity; refuses one without changes or with invalid fields.
    QCoro::Task<void> submit(QString entityId);
    // Submits the selected version of the first registered app source's app
    // for App Review. Refuses while anything registered is invalid or names an
    // unmet precondition, without a release service and without a selected
    // version.
    QCoro::Task<std::optional<AppReleaseService::ReviewSubmissionDocument>> submitToAppStore();
    QCoro::Task<AppReleaseService::ReviewSubmissionDocument> cancelReviewSubmission(QString id);

    // What the registered entities name as unmet, in registry order: what a
    // submission is refused on besides invalid entities, and what readiness
    // lists, so the two never disagree.
    struct EntityRequirement {
        QString entityName;
        UnmetRequirement requirement;
        // "App Essentials: App name is required"
        QString text() const;
    };
    QList<EntityRequirement> unmetRequirements() const;

    // The platform a version's text names, "MAC_OS" for anything else.
    static QString submissionPlatform(const QString &platformText);
    // The version state a text names, "READY_FOR_REVIEW" for anything else.
    static QString submissionState(const std::optional<QString> &stateText);

private:
    AppStore::AppPtr firstSubmissionApp() const;

    std::shared_ptr<vantro::UnifiedChangeTracker> m_changeTracker;
    std::shared_ptr<AppReleaseService> m_appReleaseService;
};

} // namespace tessaro
