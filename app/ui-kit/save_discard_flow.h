#pragma once

#include "trackable_entity.h"
#include "tracked_save.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tessaro::kit {

// Thrown by a save that stopped because the user chose, in a question of its
// own, that nothing be stored, and that has told them so: the save ends
// with the edits kept and pending, as no failure and no success.
class SaveEndedByChoice : public std::runtime_error {
public:
    SaveEndedByChoice()
        : std::runtime_error("the save ended by the user's choice")
    {
    }
};

// The save and discard behaviour shared by the change-tracking wrappers.
//
// save() returns at once and runs the save as a coroutine on the main thread:
// it awaits the caller's save action, or else the entity's saveChanges(). The
// flow is "saving" from the moment save() is called until that save ends, and
// a second save() meanwhile is ignored. A failure, or a save that left every
// change pending, is kept as saveError() until clearSaveError(); it is never
// only logged. A save that throws SaveEndedByChoice ends with no error and
// emits saveEndedByChoice(). The flow may be destroyed while a save is awaited: the save
// runs on, and nothing of the flow is touched afterwards.
class SaveDiscardFlow : public QObject {
    Q_OBJECT
public:
    using SaveAction = std::function<QCoro::Task<void>(vantro::TrackableEntity &)>;
    using DiscardAction = std::function<void(vantro::TrackableEntity &)>;

    explicit SaveDiscardFlow(vantro::TrackableEntity *entity, QObject *parent = nullptr);

    vantro::TrackableEntity *entity() const { return m_entity; }
    void setOnSave(SaveAction action) { m_onSave = std::move(action); }
    void setOnDiscard(DiscardAction action) { m_onDiscard = std::move(action); }
    void setOnFocusReset(std::function<void()> action) { m_onFocusReset = std::move(action); }
    // What else the discard question says goes with the changes, asked for
    // each time it opens; empty when nothing does.
    void setDiscardNote(std::function<QString()> note) { m_discardNote = std::move(note); }
    QString discardNote() const { return m_discardNote ? m_discardNote() : QString(); }
    // What the discard question says the changes are to, where the editor
    // calls them otherwise than the entity's name; empty for that name.
    void setDiscardSubject(const QString &subject) { m_discardSubject = subject; }
    const QString &discardSubject() const { return m_discardSubject; }
    // For an entity no tracker holds that is saved under another's hold all
    // the same: `running` says whether such a save runs now, `sendsEntity`
    // whether it sends this entity (else the entity only waits for it). The
    // owner emits stateChanged() when either may have changed.
    void setHold(std::function<bool()> running, std::function<bool()> sendsEntity);

    // Also while another save of the entity's tracker runs.
    bool isSaving() const;
    // Held back by a save of the tracker that does not send this entity.
    bool isWaiting() const;
    // Held while App Store Connect is read before a Discard (readBackBeforeDiscard()).
    bool isReadingBack() const;
    // Whether the entity was last sent in a save whose outcome is not known:
    // its Discard reads back first, and its question says so.
    bool outcomeUnknown() const;
    const std::optional<QString> &saveError() const { return m_saveError; }
    // How the failed save kept as saveError() ended: what its notice heads
    // with follows what is known of it (sent with no answer, stored in part).
    const std::optional<SaveOutcome> &saveErrorOutcome() const { return m_saveErrorOutcome; }
    bool saveErrorPartlySaved() const { return m_saveErrorOutcome && m_saveErrorOutcome->partlySaved; }
    void clearSaveError();

    // Whether the bar's Save is to be disabled: while saving, or while the
    // entity's result is not valid.
    bool saveDisabled() const;

    void save();
    // Refused (false) while a save runs: what it sends is neither saved nor
    // discarded until it has ended. After a save whose answer never came
    // it reads back first (readBackBeforeDiscard()) and discards once that
    // is done; a read-back that failed discards nothing (discardFailed()).
    bool discard();

signals:
    void stateChanged();
    // A save failed; `message` is what the user is shown.
    void saveFailed(const QString &message);
    void saveSucceeded();
    // The save stopped at the user's choice, which was told where it was
    // asked; the changes are still pending.
    void saveEndedByChoice();
    // What the service holds could not be read before discarding: nothing
    // was discarded; `message` is what the user is shown.
    void discardFailed(const QString &message);

private:
    bool isHeld() const { return m_holdRunning && m_holdRunning(); }
    static QCoro::Task<void> run(QPointer<SaveDiscardFlow> self);
    static QCoro::Task<void> discardAfterReadBack(QPointer<SaveDiscardFlow> self);
    void discardNow();

    QPointer<vantro::TrackableEntity> m_entity;
    SaveAction m_onSave;
    DiscardAction m_onDiscard;
    std::function<void()> m_onFocusReset;
    std::function<QString()> m_discardNote;
    QString m_discardSubject;
    std::function<bool()> m_holdRunning;
    std::function<bool()> m_holdSendsEntity;
    bool m_saving = false;
    std::optional<QString> m_saveError;
    std::optional<SaveOutcome> m_saveErrorOutcome;
};

} // namespace tessaro::kit
