#pragma once

#include "tracked.h"
#include "unified_change_tracker.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tessaro::kit {

// How a save ended, in words for the user. A save never ends in silence: it
// either went through, was refused before anything was sent (what blocks it
// is named), failed on the way (why, and that the changes are kept), or was
// stopped by the user's own choice where it asked them (told there: the
// changes stay, and no notice follows). A stop says nothing of itself; when
// other sections of the same save were stored, its message names them and
// the ones stopped, as no failure.
struct SaveOutcome {
    enum class Kind { saved, refused, failed, endedByChoice };

    Kind kind = Kind::saved;
    // What happened; for a failure, why (one line per section where
    // several failed), without what follows below.
    QString message;
    // Refused: one line per field that blocks saving.
    QStringList problems;
    // The one failure the message tells, where a single error tells it.
    std::exception_ptr error = nullptr;
    // The sections a message that tells of no failure names, by entity id:
    // as stored, and as left unsaved ("Your changes to Names are saved;
    // those to Texts are not").
    QStringList toldSaved = {};
    QStringList toldUnsaved = {};
    // A failure after part of the save was stored: the message names what
    // was and what was not, and nothing may tell it as nothing saved.
    bool partlySaved = false;
    // What becomes of the changes ("Your changes are kept."), and what the
    // user can do about the failure ("Try saving again."): said after the
    // message, each its own part, so that a view can leave the advice out
    // while it cannot be followed (Save off for a rule broken since).
    QString kept = {};
    QString advice = {};
    // Where each line of the message tells a section of its own, the advice
    // for each line, said at its end; empty where the advice is the whole
    // save's.
    QStringList lineAdvice = {};
    // The kept and advice parts stand on a line of their own after the
    // message's lines, said once for all the sections they hold for alike.
    bool closingApart = false;
    // The sections that failed, by name, where the message tells each on
    // lines of its own: a view with room for a line only names or counts them.
    QStringList failedSections = {};

    bool succeeded() const { return kind == Kind::saved; }
    bool endedByChoice() const { return kind == Kind::endedByChoice; }
    // Whether the user is still to be told that the save did not go through.
    // Whichever control started a save that did not, the user stays where
    // they were; one they ended by their own choice was told where they
    // chose, so no failure notice follows it.
    bool isFailure() const { return !succeeded() && !endedByChoice(); }
    // Whether what the message tells of those sections is still true of
    // `tracker`: none told as stored has been changed since, and none told as
    // unsaved has been saved or discarded. Whoever keeps the message on show
    // drops it once it is not.
    bool stillHolds(const vantro::UnifiedChangeTracker &tracker) const;
    // The message with what follows it, the advice left out unless
    // `withAdvice`: what a notice says of the save.
    QString told(bool withAdvice = true) const;
    // That, then one line per problem: the body of a failure notice.
    QString details() const;
    // What is known of the save, in a few words above its message: nothing
    // sent ("Not saved"), sent with no answer ("Not known whether saved"),
    // or sent and failed ("Save failed"). Empty for a save that went
    // through or that the user stopped.
    QString headline() const;
    // Every headline() a save that does not go through may end with.
    static QStringList failureHeadlines();
    static SaveOutcome saved() { return {}; }
    static SaveOutcome refused(const QString &message, const QStringList &problems);
    // A SaveEndedByChoice makes an outcome of that kind, whichever way the save ran.
    static SaveOutcome failed(std::exception_ptr error);
    static SaveOutcome stoppedByChoice() { return {Kind::endedByChoice, {}, {}}; }
};

// What a save sends for one field: its value when it has a change to send,
// none otherwise. A write carries only what changed (the service merges
// it), and after the save only what was sent is settled.
template<typename Value> std::optional<Value> sentIf(bool changed, Value value)
{
    return changed ? std::optional<Value>(std::move(value)) : std::nullopt;
}

// An entity whose save can reach the service although its answer never came
// back. After such a save it reads back what the service holds and marks
// saved each field holding exactly the value that was sent; every other
// edit stays pending. Throws when the service cannot be read.
class ConfirmsUnansweredSave {
public:
    // How the fields of one save settle on what the service holds when it is
    // read back after the save's answer never came: the one rule every
    // entity follows (an answered save settles by settleAnswered()).
    struct Confirmation {
        int confirmed = 0;
        int pending = 0;
        // Values sent that the service was not seen to hold: only these make
        // the save a failure; an edit typed after the send is merely new.
        int unconfirmed = 0;
        // Why the save fails whatever arrived (texts it held back).
        std::exception_ptr failure;

        // One field after the read-back. `sent` is the value the unanswered
        // save sent for it, when it sent one (sentIf()); `held` what the
        // service holds for it now, when that was read and the field still
        // shows what it was read for (a text read for the language sent says
        // nothing of the language shown since). `same` compares a held value
        // with a shown one, as the field's value goes out.
        //  - The value sent arrived: it is saved; a value typed on after the
        //    send is still to be sent, so it stays a change.
        //  - The field shows what the service holds: nothing is left to send.
        //  - A change that did not arrive stays, with what the service holds
        //    now as its saved value, so that discarding shows the truth.
        //  - An unchanged field shows what the service holds.
        // Nothing read: every edit stays as it is.
        template<typename Field, typename Value, typename Same = std::equal_to<>>
        void settle(Field &field, const std::optional<Value> &sent, const std::optional<Value> &held, Same same = {})
        {
            if (held) {
                if (sent && same(*held, *sent)) {
                    field.markSaved(*sent);
                    ++confirmed;
                } else if (same(*held, field.wrappedValue())) {
                    field.markSaved(field.wrappedValue());
                } else if (field.hasChanged()) {
                    if (!same(*held, field.originalValue()))
                        field.markSaved(*held);
                } else {
                    field.setWrappedValue(*held);
                    field.markSaved(*held);
                }
            }
            if (sent && !(held && same(*held, *sent)))
                ++unconfirmed;
            if (field.hasChanged())
                ++pending;
        }
    };
    virtual ~ConfirmsUnansweredSave() = default;
    virtual QCoro::Task<Confirmation> confirmUnansweredSave() = 0;
};

// One field after a save that was answered: the service holds what was sent,
// and says nothing of a field that sent nothing, which stays as it is (a
// reload or a language switch may have given it another value). An edit
// typed after the send stays a change.
template<typename Field, typename Value> void settleAnswered(Field &field, const std::optional<Value> &sent)
{
    if (sent)
        field.markSaved(*sent);
}

// What the service holds after a save whose answer never came, read back
// by the entity (ConfirmsUnansweredSave), which settles its fields on it.
// None found when the entity cannot read back; `error` when reading failed.
struct UnansweredReadBack {
    std::optional<ConfirmsUnansweredSave::Confirmation> found;
    std::exception_ptr error;
};
QCoro::Task<UnansweredReadBack> readBackUnanswered(std::shared_ptr<vantro::TrackableEntity> entity);

// A Discard after a save whose outcome is not known reads back first, so
// that the fields go back to what the service holds, not to what it held
// before the save. The read-back holds the tracker as a save does (Save and
// Discard everywhere wait for it; see isReadingBack()), and runs for every
// changed entity among `entityIds` (none: all) at once. The caller discards
// after it, in the same turn, and only when `failure` is empty: a read-back
// that failed leaves every edit as it is. An entity typed in while it ran is
// named in `typedMeanwhile`, and the fields typed in are in `typedFields`,
// for the caller to keep while it discards the rest (discardAfterReadBack()):
// typed text is never dropped unasked.
struct ReadBackBeforeDiscard {
    // False when another save or read-back held the tracker: nothing ran.
    bool ran = false;
    std::exception_ptr failure;
    QStringList typedMeanwhile;
    QList<QPointer<vantro::TrackedBase>> typedFields;
};
// The discard that follows a read-back, for the entity `entityId`: its
// fields typed in meanwhile stay as typed, the rest go back to what is
// stored; an entity not typed in is discarded whole.
bool discardAfterReadBack(vantro::UnifiedChangeTracker &tracker, const ReadBackBeforeDiscard &read,
                          const QString &entityId);
// The fields typed in while the read-back ran, which its discard keeps.
QList<const vantro::ChangeDetectable *> fieldsTypedWhileReading(const ReadBackBeforeDiscard &read);
QCoro::Task<ReadBackBeforeDiscard> readBackBeforeDiscard(std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                                         std::optional<QStringList> entityIds = std::nullopt);
// Whether a changed entity among `entityIds` (none: any) was last sent in a
// save whose outcome is still not known: a Discard of it reads back first.
// Whichever control saved it, every Discard knows it.
bool outcomeUnknown(const vantro::UnifiedChangeTracker &tracker, const std::optional<QStringList> &entityIds = {});
// What is known of the last save of the section `entityId` where it did not
// go through (SaveOutcome::headline(): "Save failed", "Not known whether
// saved" while outcomeUnknown() says so, "Not saved" where App Store Connect
// refused it before anything was sent), whichever control saved it, until
// its changes are saved or gone (a Discard): the section tells it where the
// user looks at it. Empty when its last save went through, or when no save
// has failed for it since its changes were last saved or discarded.
QString lastSaveFailure(const vantro::UnifiedChangeTracker &tracker, const QString &entityId);
// Whether the tracker is held by such a read-back, and what it is told as.
bool isReadingBack(const vantro::UnifiedChangeTracker &tracker);
QString readingBackLine();
// Why a Discard that read back first discarded nothing when another save
// took the tracker: every control's Discard tells it in these words.
QString discardHeldBySaveLine();
// Why a Discard that read back first discarded nothing.
QString describeReadBackFailure(std::exception_ptr error);
// The few words above that reason where it is told, as SaveOutcome::headline()
// heads a save's: the Discard failed, whatever the save before it was.
QString readBackFailureHeadline();
// What a Discard that read back first kept, as it was typed meanwhile.
QString keptWhileReadingBack(const QStringList &names);

// Why a save failed, for the user, with what they can do about it: the
// told() of SaveOutcome::failed(error).
QString describeSaveFailure(std::exception_ptr error);

// A section whose save sends its parts in turn stops at the first request
// that fails; the parts after it were never sent, and the failure names them
// beside its cause, or the user would take them for sent and refused too.
// A request that went unanswered is not wrapped: whether it arrived is read
// back, and the parts after it are told as not confirmed. The parts stored
// before the failure are named too, with the one that failed: the section
// is then saved in part, and never told as one that stored nothing.
class SaveStoppedAtFailure : public std::exception {
public:
    SaveStoppedAtFailure(std::exception_ptr cause, QStringList notSent, QStringList saved = {},
                         QString failed = {});
    std::exception_ptr cause() const { return m_cause; }
    const QStringList &notSent() const { return m_notSent; }
    const QStringList &saved() const { return m_saved; }
    const QString &failed() const { return m_failed; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    std::exception_ptr m_cause;
    QStringList m_notSent;
    QStringList m_saved;
    QString m_failed;
    QByteArray m_what;
};
// Rethrows `error`, the failure of the part at `failedAt` among `parts` (the
// names of the parts a section's save writes, in the order they go), as such
// a stop: the parts before it are stored, those after it were never sent.
// A save of that one part alone fails as it is. Every section that saves in
// parts tells its stop by this one rule.
[[noreturn]] void rethrowStoppedAt(std::exception_ptr error, const QStringList &parts, qsizetype failedAt);
// The same for parts of a type of the section's own, named by `nameOf`.
template <typename Part, typename NameOf>
[[noreturn]] void rethrowStoppedAt(std::exception_ptr error, const QList<Part> &parts, const Part &failed,
                                   NameOf nameOf)
{
    QStringList names;
    names.reserve(parts.size());
    for (const Part &part : parts)
        names.append(nameOf(part));
    rethrowStoppedAt(std::move(error), names, parts.indexOf(failed));
}

// The first line of a notice that a save did not go through: one that
// stored part of its changes is never told as one that stored none, or the
// user would send again what is there already.
QString saveFailureHeadline(bool partlySaved);
// The first line of the notice of `outcome`: what is known of the save
// where its answer never came (SaveOutcome::headline()), for a notice alone
// says nothing else first; otherwise as above.
QString saveFailureHeadline(const SaveOutcome &outcome);
// `text` ended as a sentence is: a headline followed by another sentence
// in one notice.
QString asSentence(const QString &text);

// Whether a request failed for want of an answer: App Store Connect may
// have applied it all the same.
bool timedOut(std::exception_ptr error);

// Work of a save that goes before the tracker's entities (the languages the
// texts of an added language need). An outcome it returns ends the save
// there; none goes on to the entities.
using SaveFirstStep = std::function<QCoro::Task<std::optional<SaveOutcome>>()>;

// What one save of an editor sends besides, or instead of, all its changes.
struct TrackedSaveParts {
    // Only these entities, each checked before the first is sent; none:
    // every changed one. An empty list sends no entity (a save of `first` alone).
    std::optional<QStringList> entityIds;
    SaveFirstStep first;
    // What the tracker names the save while none of its entities is being
    // sent; empty: the editor names it itself.
    QString name;
    // Told the outcome while the tracker is still held: whoever shows the
    // save stops showing it before anyone can see the tracker free.
    std::function<void(const SaveOutcome &)> ending;
    // Asked once `first` went through (with no `first`, once the save did):
    // what it could keep only in part, told with the outcome, a failure of
    // the entities after it included.
    std::function<QString()> savedNote;
};

// The one road by which an editor's changes reach the service, whichever
// control started it (a section's Save, the save prompt, a question before
// leaving or switching the language, the language sheet, readiness):
// `parts.first`, then the entities, validated first so nothing a rule
// refuses is sent, through the tracker. The tracker stays submitting from the
// start to the end of the last read-back of a save whose answer never came,
// so the editor shows it saving and another save meanwhile is refused, never
// sent twice. Each section that failed is told with its own reason. Never throws.
QCoro::Task<SaveOutcome> saveTrackedChanges(std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                            TrackedSaveParts parts);
QCoro::Task<SaveOutcome> saveTrackedChanges(std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                            std::optional<QStringList> entityIds = std::nullopt);

// A save that did not succeed, for callers that go on only after one that
// did (submitting for review): its text is the outcome's, as the user reads it.
class SaveFailure : public std::exception {
public:
    explicit SaveFailure(SaveOutcome outcome);
    const SaveOutcome &outcome() const { return m_outcome; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    SaveOutcome m_outcome;
    QByteArray m_what;
};

// Saves as saveTrackedChanges() does and throws SaveFailure unless the save
// succeeded; the outcome it returns is the success, with what the save could
// keep only in part (TrackedSaveParts::savedNote) in its message.
QCoro::Task<SaveOutcome> saveTrackedChangesOrThrow(std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                            TrackedSaveParts parts = {});

// Tells over the active window that the save of `names` failed, for a save
// whose editor went away while it ran; nothing for a save that did not fail.
void tellFailureOfLeftSave(const QString &names, const SaveOutcome &outcome);

// How each save of a tracker ended, whichever control started it (a
// section's own Save, the save card, a question before switching the
// language or leaving), told once per save to whoever keeps the outcome on
// show for the page. A save refused because another one ran tells nothing:
// the running one tells its own end; one that sends no entity (the
// languages from their sheet) tells only a failure.
class SaveOutcomeNotice final : public QObject {
    Q_OBJECT
public:
    static SaveOutcomeNotice *of(vantro::UnifiedChangeTracker &tracker);
    void tell(const SaveOutcome &outcome) { emit told(outcome); }

signals:
    void told(const tessaro::kit::SaveOutcome &outcome);

private:
    using QObject::QObject;
};

// Runs the saves of one editor and tells whoever listens how each ended: the
// editor's Save button and every question that offers saving share it, so a
// save started in one place is seen in all. The save belongs to the tracker,
// not to this object: destroyed meanwhile, the save still finishes, and a
// failure nobody is left to show is shown over the active window.
class TrackerSaver final : public QObject {
    Q_OBJECT
public:
    explicit TrackerSaver(std::shared_ptr<vantro::UnifiedChangeTracker> tracker, QObject *parent = nullptr);

    const std::shared_ptr<vantro::UnifiedChangeTracker> &tracker() const { return m_tracker; }
    bool isSaving() const { return m_saving; }
    // What the running save was started for, by name, as a sentence reads it.
    const QString &savingNames() const { return m_names; }
    using FirstStep = SaveFirstStep;

    // Pending work of the editor outside its entities, which goes before
    // them when everything is saved (the languages the texts of an added
    // language need), with what it saves by name.
    struct Leading {
        FirstStep step;
        QString names;
        // What the step could keep only in part (TrackedSaveParts::savedNote).
        std::function<QString()> savedNote;
    };
    // Asked at every save: none while there is no such work.
    using LeadingWork = std::function<std::optional<Leading>()>;
    void setLeadingWork(LeadingWork leading);

    // What a save sends: the changed entities (the editor's Save), or
    // everything pending, the leading work first (a way out of the editor,
    // a submission for review: nothing staged is left behind unseen).
    enum class Scope { entities, everything };
    // The parts of such a save, the same whichever control starts it.
    TrackedSaveParts parts(Scope scope) const;
    // Whether such a save now would send anything.
    bool hasWorkToSave(Scope scope) const;

    // Starts such a save; ignored while this saver's own save runs (its end
    // is told to all who listen), or while nothing is to be saved. The
    // leading work runs within the same hold on the tracker, so the editor
    // shows one save from its start to the end of the entities' last
    // read-back. A save of the tracker that this saver did not start (the
    // languages, from their sheet) is waited for: this one then sends what
    // is still unsaved, or, when that save failed, sends nothing and says so.
    void save(Scope scope = Scope::entities);

signals:
    void started();
    void finished(const tessaro::kit::SaveOutcome &outcome);

private:
    static QCoro::Task<void> run(QPointer<TrackerSaver> self, std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                 QString names, LeadingWork leading);
    LeadingWork leadingFor(Scope scope) const { return scope == Scope::everything ? m_leading : LeadingWork(); }
    static TrackedSaveParts partsOf(const vantro::UnifiedChangeTracker &tracker, const LeadingWork &leading);

    std::shared_ptr<vantro::UnifiedChangeTracker> m_tracker;
    LeadingWork m_leading;
    bool m_saving = false;
    QString m_names;
};

// The parts of `saver`'s save of `scope`, asked anew at every save, for a
// control outside the editor that saves by its own road (readiness): it then
// sends what the editor's own save would, the leading work first. The saver
// gone with its editor: the tracker's entities alone.
std::function<TrackedSaveParts()> savePartsOf(QPointer<TrackerSaver> saver, TrackerSaver::Scope scope);

// The changed entities by name, as a sentence reads them: "App Essentials",
// "App Essentials and Store Text", "App Essentials, Store Text and Categories".
QString changedEntityNames(const vantro::UnifiedChangeTracker &tracker);
// The same for those changed entities whose last save's outcome is not known
// (see outcomeUnknown()); empty when there are none.
QString unknownOutcomeNames(const vantro::UnifiedChangeTracker &tracker);

} // namespace tessaro::kit

Q_DECLARE_METATYPE(tessaro::kit::SaveOutcome)
