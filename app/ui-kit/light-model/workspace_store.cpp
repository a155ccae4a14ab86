#include "workspace_store.h"

namespace tessaro::kit::light {

Q_LOGGING_CATEGORY(lcWorkspace, "tessaro.kit.workspace")

void WorkspaceChangeTracker::setTrackedEntities(EntityList v)
{
    m_trackedEntities = std::move(v);
    emit changed();
}

void WorkspaceValidator::setRegisteredEntities(EntityList v)
{
    m_registeredEntities = std::move(v);
    emit changed();
}

void WorkspaceValidator::setIssues(QList<WorkspaceValidationIssue> v)
{
    m_issues = std::move(v);
    emit changed();
}

void WorkspaceCompletionGuide::setRegisteredEntities(EntityList v)
{
    m_registeredEntities = std::move(v);
    emit changed();
}

void WorkspaceCompletionGuide::setItems(QList<WorkspaceChecklistItem> v)
{
    m_items = std::move(v);
    emit changed();
}

void WorkspaceActionHandler::setIsSaving(bool v)
{
    m_isSaving = v;
    emit changed();
}

void WorkspaceActionHandler::setIsSubmitting(bool v)
{
    m_isSubmitting = v;
    emit changed();
}

WorkspaceStore::WorkspaceStore(QObject *parent)
    : QObject(parent)
    , changeTracker(new WorkspaceChangeTracker(this))
    , validator(new WorkspaceValidator(this))
    , completionGuide(new WorkspaceCompletionGuide(this))
    , actionHandler(new WorkspaceActionHandler(this))
{
}

} // namespace tessaro::kit::light
