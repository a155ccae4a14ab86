/*
 * Plays out a save with a two-second wait and no storage behind it: saving and discarding both end
 * by clearing the unsaved flag, and changed() announces each new state.
 */
#include "mock_submission_entity.h"

#include <QPointer>

#include <QCoroTimer>

#include <chrono>

namespace tessaro {

using namespace std::chrono_literals;

MockSubmissionEntity::MockSubmissionEntity(QString entityId, QString entityName, QObject *parent)
    : vantro::TrackableEntity(parent)
    , m_entityId(std::move(entityId))
    , m_entityName(std::move(entityName))
{
}

QCoro::Task<void> MockSubmissionEntity::saveChanges()
{
    // The entity may be destroyed during the wait, which turns this pointer null, and the
    // coroutine then ends without touching it.
    const QPointer<MockSubmissionEntity> self(this);
    co_await QCoro::sleepFor(2s);
    if (self)
        setHasUnsavedChanges(false);
}

void MockSubmissionEntity::discardChanges()
{
    setHasUnsavedChanges(false);
}

void MockSubmissionEntity::setHasUnsavedChanges(bool unsaved)
{
    if (m_hasUnsavedChanges == unsaved)
        return;
    m_hasUnsavedChanges = unsaved;
    emit changed();
}

void MockSubmissionEntity::setValidationResult(vantro::ValidationResult result)
{
    m_validationResult = std::move(result);
    emit changed();
}

} // namespace tessaro
