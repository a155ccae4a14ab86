#include "save_discard_flow.h"

#include "statistics_log.h"
#include "tracked_save.h"
#include "unified_change_tracker.h"

#include <QEventLoopLocker>

#include <exception>

namespace tessaro::kit {

SaveDiscardFlow::SaveDiscardFlow(vantro::TrackableEntity *entity, QObject *parent)
    : QObject(parent)
    , m_entity(entity)
{
    // Another save of the entity's tracker holds this one's Save and Discard too.
    if (entity) {
        connect(entity, &vantro::TrackableEntity::trackerSubmittingChanged, this, &SaveDiscardFlow::stateChanged);
        connect(entity, &vantro::TrackableEntity::trackerSavingChanged, this, &SaveDiscardFlow::stateChanged);
    }
}

void SaveDiscardFlow::setHold(std::function<bool()> running, std::function<bool()> sendsEntity)
{
    m_holdRunning = std::move(running);
    m_holdSendsEntity = std::move(sendsEntity);
    emit stateChanged();
}

bool SaveDiscardFlow::isSaving() const
{
    return m_saving || (m_entity && m_entity->isTrackerSubmitting()) || isHeld();
}

bool SaveDiscardFlow::isWaiting() const
{
    if (m_saving || !m_entity)
        return false;
    if (m_entity->isTrackerSubmitting())
        return !m_entity->isBeingSaved();
    return isHeld() && !(m_holdSendsEntity && m_holdSendsEntity());
}

bool SaveDiscardFlow::isReadingBack() const
{
    const auto tracker = m_entity ? m_entity->tracker() : nullptr;
    return tracker && kit::isReadingBack(*tracker);
}

bool SaveDiscardFlow::outcomeUnknown() const
{
    const auto tracker = m_entity ? m_entity->tracker() : nullptr;
    return tracker && kit::outcomeUnknown(*tracker, QStringList{m_entity->entityId()});
}

void SaveDiscardFlow::clearSaveError()
{
    if (!m_saveError)
        return;
    m_saveError.reset();
    m_saveErrorOutcome.reset();
    emit stateChanged();
}

bool SaveDiscardFlow::saveDisabled() const
{
    return isSaving() || !m_entity || !m_entity->validationResult().isValid();
}

void SaveDiscardFlow::save()
{
    if (isSaving() || !m_entity)
        return;
    // Saving from the press on, so a double click cannot start a second save.
    m_saving = true;
    emit stateChanged();
    run(QPointer<SaveDiscardFlow>(this));
}

QCoro::Task<void> SaveDiscardFlow::run(QPointer<SaveDiscardFlow> self)
{
    // Closing the last window must not cut a save short.
    const QEventLoopLocker keepAlive;
    QPointer<vantro::TrackableEntity> entity = self->m_entity;
    // The action is copied into this frame: the flow (and the action it holds)
    // may be gone by the time the save resumes.
    const SaveAction action = self->m_onSave;
    const QString pendingBefore = entity->changeDescription();

    // An entity its tracker saves is saved the tracker's way: held until its
    // last read-back, and refused while another save of the tracker runs.
    const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = action ? nullptr : entity->tracker();
    std::exception_ptr failure;
    std::optional<SaveOutcome> outcome;
    bool byChoice = false;
    try {
        if (tracker) {
            QCoro::Task<SaveOutcome> save = saveTrackedChanges(tracker, QStringList{entity->entityId()});
            outcome = co_await std::move(save);
        } else if (action) {
            co_await action(*entity);
        } else {
            co_await entity->saveChanges();
        }
    } catch (const SaveEndedByChoice &) {
        byChoice = true;
    } catch (const SaveFailure &ended) {
        // The action's own outcome, with what it stored before it stopped.
        outcome = ended.outcome();
    } catch (...) {
        failure = std::current_exception();
    }

    if (outcome && outcome->endedByChoice())
        byChoice = true;
    std::optional<QString> message;
    if (byChoice) {
        // Nothing stored, as the user chose: no error, and the edits stay.
    } else if (outcome && outcome->isFailure()) {
        message = outcome->details();
    } else if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            message = QString::fromUtf8(error.what());
        } catch (...) {
            message = tr("An unknown error occurred.");
        }
    } else if (entity && entity->hasUnsavedChanges() && entity->changeDescription() == pendingBefore) {
        // The save returned but every change is still pending: nothing was
        // stored, and saying otherwise would lose the user's edits silently.
        // Its only trace is what is still pending, so that is named: the
        // entity's own summary, quoted whole as the last item, whatever its form.
        message = tr("The changes were not saved: the save ended without an error, yet they are still pending, "
                     "and they are kept here. Still pending: %1")
                      .arg(pendingBefore);
    }

    if (message)
        qCCritical(tessaro::lcStatistics, "❌ Failed to save changes: %s", qUtf8Printable(*message));
    else if (byChoice)
        qCInfo(tessaro::lcStatistics, "Save ended by the user's choice; nothing was stored");
    else
        qCInfo(tessaro::lcStatistics, "✅ Changes saved successfully");

    if (!self)
        co_return;
    self->m_saving = false;
    if (message) {
        self->m_saveError = message;
        // A save that returned with every change still pending came back as
        // saved: what is handed on is the failure the message tells.
        self->m_saveErrorOutcome = outcome && outcome->isFailure()
                                       ? *outcome
                                       : SaveOutcome{SaveOutcome::Kind::failed, *message, {}, failure};
    }
    emit self->stateChanged();
    if (message)
        emit self->saveFailed(*message);
    else if (byChoice)
        emit self->saveEndedByChoice();
    else
        emit self->saveSucceeded();
}

bool SaveDiscardFlow::discard()
{
    if (isSaving())
        return false;
    if (!m_entity)
        return true;
    // The change may have arrived although its answer never came: what the
    // service holds is what discarding goes back to.
    if (outcomeUnknown()) {
        discardAfterReadBack(QPointer<SaveDiscardFlow>(this));
        return true;
    }
    discardNow();
    return true;
}

void SaveDiscardFlow::discardNow()
{
    if (m_onDiscard)
        m_onDiscard(*m_entity);
    else
        m_entity->discardChanges();
    if (m_onFocusReset)
        m_onFocusReset();
    qCInfo(tessaro::lcStatistics, "🔄 Changes discarded");
    emit stateChanged();
}

QCoro::Task<void> SaveDiscardFlow::discardAfterReadBack(QPointer<SaveDiscardFlow> self)
{
    const QPointer<vantro::TrackableEntity> entity = self->m_entity;
    QCoro::Task<ReadBackBeforeDiscard> reading =
        readBackBeforeDiscard(entity->tracker(), QStringList{entity->entityId()});
    const ReadBackBeforeDiscard read = co_await std::move(reading);
    if (!self || !entity)
        co_return;
    // Another save runs (the check itself could not start, or the discard
    // was refused): its edits are neither saved nor discarded until it has
    // ended, and the user is told so rather than left to think them gone.
    const auto refused = [&self] {
        const QString message = discardHeldBySaveLine();
        emit self->stateChanged();
        emit self->discardFailed(message);
    };
    if (!read.ran) {
        refused();
        co_return;
    }
    if (read.failure) {
        // Nothing is discarded on a guess: the edits stay, and Discard tries again.
        const QString message = describeReadBackFailure(read.failure);
        self->m_saveError = message;
        emit self->stateChanged();
        emit self->discardFailed(message);
        co_return;
    }
    self->m_saveError.reset();
    // A field typed in while the service was read keeps what was typed, not
    // dropped unasked; the section's other fields are discarded as asked.
    if (read.typedMeanwhile.contains(entity->entityId())) {
        if (const auto tracker = entity->tracker()) {
            if (!kit::discardAfterReadBack(*tracker, read, entity->entityId())) {
                refused();
                co_return;
            }
        } else {
            // No tracker holds the section any longer (it was let go while
            // the service was read), so no save of one can hold its discard.
            entity->discardFieldsExcept(kit::fieldsTypedWhileReading(read));
        }
        // The keyboard stays where the user types.
        emit self->stateChanged();
        co_return;
    }
    self->discardNow();
}

} // namespace tessaro::kit
