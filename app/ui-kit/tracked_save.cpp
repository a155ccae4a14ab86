#include "tracked_save.h"
#include "save_discard_flow.h"
#include "list_text.h"

#include "asc_error.h"
#include "key_hand_over.h"
#include "read_back_pass.h"
#include "service_errors.h"
#include "tracked.h"

#include <QApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tessaro::kit {

Q_LOGGING_CATEGORY(lcTrackedSave, "Vantro.SavePrompt")

SaveOutcome SaveOutcome::refused(const QString &message, const QStringList &problems)
{
    return {Kind::refused, message, problems};
}

bool SaveOutcome::stillHolds(const vantro::UnifiedChangeTracker &tracker) const
{
    const auto changed = [&tracker](const QString &id) { return tracker.hasChanges(id); };
    return std::none_of(toldSaved.cbegin(), toldSaved.cend(), changed) &&
           std::all_of(toldUnsaved.cbegin(), toldUnsaved.cend(), changed);
}

namespace {
QString notSentHeadline()
{
    return QObject::tr("Not saved");
}
QString unansweredHeadline()
{
    return QObject::tr("Not known whether saved");
}
QString failedHeadline()
{
    return QObject::tr("Save failed");
}
} // namespace

QString SaveOutcome::headline() const
{
    switch (kind) {
    case Kind::saved:
    case Kind::endedByChoice: return {};
    case Kind::refused: return notSentHeadline();
    case Kind::failed: break;
    }
    // A request whose answer never came may have been applied all the same:
    // saying it failed would be a guess.
    return timedOut(error) ? unansweredHeadline() : failedHeadline();
}

QStringList SaveOutcome::failureHeadlines()
{
    return {notSentHeadline(), unansweredHeadline(), failedHeadline()};
}

QString SaveOutcome::told(bool withAdvice) const
{
    QString text = message;
    if (withAdvice && !lineAdvice.isEmpty()) {
        QStringList lines = message.split(u'\n');
        for (qsizetype i = 0; i < lines.size() && i < lineAdvice.size(); ++i)
            if (!lineAdvice.at(i).isEmpty())
                lines[i] += u' ' + lineAdvice.at(i);
        text = lines.join(u'\n');
    }
    QStringList closing;
    if (!kept.isEmpty())
        closing.append(kept);
    if (withAdvice && !advice.isEmpty())
        closing.append(advice);
    if (closing.isEmpty())
        return text;
    if (text.isEmpty())
        return closing.join(u' ');
    return text + (closingApart ? u'\n' : u' ') + closing.join(u' ');
}

QString SaveOutcome::details() const
{
    const QString text = told();
    return problems.isEmpty() ? text : text + QLatin1Char('\n') + problems.join(QLatin1Char('\n'));
}

namespace {

// A description as a sentence: services end some of theirs with a full stop
// already, and another one after it would read "..".
QString sentence(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.endsWith(u'.') || trimmed.endsWith(u'!') || trimmed.endsWith(u'?'))
        return trimmed;
    return trimmed + u'.';
}

} // namespace

namespace {

// What a stop left unsaved, and what it stored before: the user sends
// again only what is still to send.
QString notSentLine(const QStringList &notSent, const QStringList &saved, const QString &failed)
{
    QStringList lines;
    if (!saved.isEmpty()) {
        lines.append(QObject::tr("Saved before this failure: %1.").arg(listText(saved)));
        if (!failed.isEmpty())
            lines.append(QObject::tr("Not saved: %1.").arg(failed));
    }
    if (!notSent.isEmpty()) {
        const QString line = notSent.size() > 1 ? QObject::tr("%1 were not sent: the save stopped at this failure.")
                                                : QObject::tr("%1 was not sent: the save stopped at this failure.");
        lines.append(line.arg(listText(notSent)));
    }
    return lines.join(u' ');
}

QString keptSentence(bool partly)
{
    return partly ? QObject::tr("Your other changes are kept.") : QObject::tr("Your changes are kept.");
}
QString retrySentence()
{
    return QObject::tr("Try saving again.");
}
QString correctSentence()
{
    return QObject::tr("Correct them, then save again.");
}
// What an answer that never came leaves: the changes, and a save to send them.
QString keptHereSentence()
{
    return QObject::tr("They are kept here.");
}
QString sendAgainSentence()
{
    return QObject::tr("Save again to send them.");
}

// A failure in its parts: why, what becomes of the changes, and what the
// user can do about it.
struct FailureWords {
    QString reason;
    QString kept;
    QString advice;
};

// `notSent`, when given, follows the reason as a sentence of its own, before
// what the user can do; `partly`, the changes kept are only those not saved.
FailureWords failureWords(std::exception_ptr error, const QString &notSent = {}, bool partly = false)
{
    const QString kept = keptSentence(partly);
    const auto reason = [&notSent](const QString &why) { return notSent.isEmpty() ? why : why + u' ' + notSent; };
    try {
        std::rethrow_exception(error);
    } catch (const SaveStoppedAtFailure &e) {
        return failureWords(e.cause(), notSentLine(e.notSent(), e.saved(), e.failed()), !e.saved().isEmpty());
    } catch (const vantro::ChangeTrackingError &e) {
        if (!notSent.isEmpty())
            return {sentence(e.errorDescription()) + u' ' + notSent, {}, {}};
        return {e.errorDescription(), {}, {}};
    } catch (const LanguageNotAddedError &e) {
        // Pressing Save again changes nothing until the language is saved,
        // which the message itself says how to do.
        return {reason(sentence(e.message())), kept, {}};
    } catch (const AscError &e) {
        switch (e.kind()) {
        case AscError::Kind::Timeout:
            // The request may have arrived all the same: whether it was
            // applied is not known, and saying "not saved" would be a guess.
            return {QObject::tr("App Store Connect did not answer in time, so your changes may or may not have been "
                                "saved."),
                    keptHereSentence(), sendAgainSentence()};
        case AscError::Kind::Transport:
            return {reason(QObject::tr("App Store Connect could not be reached. Check your connection.")), kept,
                    retrySentence()};
        case AscError::Kind::Status:
            // The service read the change and refused it: sending it again as it is would not help.
            if (e.httpStatus() >= 400 && e.httpStatus() < 500 && e.httpStatus() != 408 && e.httpStatus() != 429)
                return {reason(sentence(describeError(std::current_exception()))), kept, correctSentence()};
            break;
        case AscError::Kind::Decoding:
        case AscError::Kind::Refused: break;
        }
        return {reason(sentence(describeError(std::current_exception()))), kept, retrySentence()};
    } catch (...) {
        return {reason(sentence(describeError(std::current_exception()))), kept, retrySentence()};
    }
}

QString wholeOf(const FailureWords &words)
{
    QStringList parts;
    for (const QString &part : {words.reason, words.kept, words.advice})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(u' ');
}

// The failed sections' lines, each with its own reason, told as one save's
// outcome: what they all end with alike ("Your changes are kept. Try saving
// again.") is said once, after them; otherwise each line ends with its own.
// `before` are lines said first (what the save stored beside the failures).
SaveOutcome sectionFailures(const QList<std::pair<QString, SaveOutcome>> &failures, const QStringList &before = {})
{
    SaveOutcome outcome{SaveOutcome::Kind::failed, {}, {}};
    bool alike = failures.size() > 1;
    for (const auto &[name, failed] : failures)
        if ((failed.kept.isEmpty() && failed.advice.isEmpty()) || failed.kept != failures.first().second.kept ||
            failed.advice != failures.first().second.advice || !failed.lineAdvice.isEmpty() || failed.closingApart)
            alike = false;
    QStringList lines = before;
    QStringList advice(before.size());
    for (const auto &[name, failed] : failures) {
        // Its own lines: why, with what becomes of the changes unless said
        // once for all, then its problems one by one.
        QStringList own = (alike ? failed.message : failed.told(false)).split(u'\n');
        // Its own advice, at the end of its last line as it says it alone.
        QStringList ownAdvice = failed.lineAdvice;
        ownAdvice.resize(own.size());
        if (!alike && !failed.advice.isEmpty())
            ownAdvice.last() = failed.advice;
        own.first().prepend(name + QStringLiteral(": "));
        outcome.failedSections.append(name);
        own.append(failed.problems);
        ownAdvice.resize(own.size());
        lines.append(own);
        advice.append(ownAdvice);
    }
    outcome.message = lines.join(u'\n');
    if (alike) {
        outcome.kept = failures.first().second.kept;
        outcome.advice = failures.first().second.advice;
        outcome.closingApart = true;
    } else if (std::any_of(advice.cbegin(), advice.cend(), [](const QString &line) { return !line.isEmpty(); })) {
        outcome.lineAdvice = advice;
    }
    return outcome;
}

} // namespace

SaveOutcome SaveOutcome::failed(std::exception_ptr error)
{
    bool partly = false;
    try {
        std::rethrow_exception(error);
    } catch (const vantro::ChangeTrackingError &e) {
        if (e.kind() == vantro::ChangeTrackingError::Kind::submissionBlocked)
            return refused(e.errorDescription(), e.details());
    } catch (const SaveEndedByChoice &) {
        return stoppedByChoice();
    } catch (const SaveStoppedAtFailure &e) {
        // Part of the section is stored: never told as a save that stored nothing.
        partly = !e.saved().isEmpty();
    } catch (...) {
    }
    const FailureWords words = failureWords(error);
    SaveOutcome outcome{Kind::failed, words.reason, {}, error};
    outcome.partlySaved = partly;
    outcome.kept = words.kept;
    outcome.advice = words.advice;
    return outcome;
}

QString describeSaveFailure(std::exception_ptr error)
{
    return SaveOutcome::failed(std::move(error)).told();
}

SaveStoppedAtFailure::SaveStoppedAtFailure(std::exception_ptr cause, QStringList notSent, QStringList saved,
                                           QString failed)
    : m_cause(std::move(cause))
    , m_notSent(std::move(notSent))
    , m_saved(std::move(saved))
    , m_failed(std::move(failed))
    , m_what(wholeOf(failureWords(m_cause, notSentLine(m_notSent, m_saved, m_failed), !m_saved.isEmpty())).toUtf8())
{
}

void rethrowStoppedAt(std::exception_ptr error, const QStringList &parts, qsizetype failedAt)
{
    const QStringList saved = parts.mid(0, std::max<qsizetype>(failedAt, 0));
    const QStringList notSent = failedAt < 0 ? QStringList() : parts.mid(failedAt + 1);
    const QString failed = failedAt < 0 ? QString() : parts.value(failedAt);
    if ((notSent.isEmpty() && saved.isEmpty()) || timedOut(error))
        std::rethrow_exception(error);
    try {
        std::rethrow_exception(error);
    } catch (const SaveEndedByChoice &) {
        throw;
    } catch (...) {
    }
    throw SaveStoppedAtFailure(std::move(error), notSent, saved, failed);
}

QString saveFailureHeadline(bool partlySaved)
{
    return partlySaved ? QObject::tr("Some of your changes could not be saved.")
                       : QObject::tr("Your changes could not be saved.");
}

QString saveFailureHeadline(const SaveOutcome &outcome)
{
    if (timedOut(outcome.error))
        return outcome.headline();
    return saveFailureHeadline(outcome.partlySaved);
}

QString asSentence(const QString &text)
{
    return sentence(text);
}

SaveOutcomeNotice *SaveOutcomeNotice::of(vantro::UnifiedChangeTracker &tracker)
{
    // Kept with the tracker, which outlives every control that saves it.
    auto *notice = tracker.findChild<SaveOutcomeNotice *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice) {
        qRegisterMetaType<SaveOutcome>();
        notice = new SaveOutcomeNotice(&tracker);
    }
    return notice;
}

bool timedOut(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const AscError &e) {
        return e.kind() == AscError::Kind::Timeout;
    } catch (...) {
        return false;
    }
}

namespace {

// The request may have been applied although its answer never came: what
// the service holds now tells which edits arrived, so those are no longer
// offered to send again. None when the entity cannot tell: it keeps all its
// edits, and whether they arrived stays unknown.
QCoro::Task<std::optional<ConfirmsUnansweredSave::Confirmation>>
confirmAfterTimeout(std::shared_ptr<vantro::TrackableEntity> entity)
{
    QCoro::Task<UnansweredReadBack> reading = readBackUnanswered(std::move(entity));
    const UnansweredReadBack read = co_await std::move(reading);
    if (read.error)
        qCWarning(lcTrackedSave).noquote()
            << QStringLiteral("Could not read back the unanswered save: %1").arg(describeError(read.error));
    co_return read.found;
}

// What the read-backs of the sections whose answers never came found, told
// as one: how many of the changes App Store Connect has confirmed since.
SaveOutcome unconfirmed(std::exception_ptr error, int confirmed)
{
    SaveOutcome outcome = SaveOutcome::failed(error);
    if (confirmed == 0) {
        outcome.message =
            QObject::tr("App Store Connect did not answer in time and has not confirmed your changes since.");
    } else {
        outcome.message = QObject::tr("App Store Connect did not answer in time. It has since confirmed %n of your "
                                      "changes; the others are kept here to send again.",
                                      nullptr, confirmed);
        outcome.kept.clear();
        outcome.advice.clear();
    }
    return outcome;
}

// One save's outcome from the outcomes of its sections: each section that
// failed is named with its own reason, as two sections can fail for
// different reasons in one save.
SaveOutcome combined(const QList<std::pair<QString, SaveOutcome>> &failures)
{
    if (failures.isEmpty())
        return SaveOutcome::saved();
    if (failures.size() == 1)
        return failures.first().second;
    SaveOutcome outcome = sectionFailures(failures);
    // Told as unknown only when no section is known to have failed.
    const bool unanswered = std::all_of(failures.cbegin(), failures.cend(),
                                        [](const auto &failure) { return timedOut(failure.second.error); });
    outcome.error = unanswered ? failures.first().second.error : nullptr;
    return outcome;
}

// Sections whose change arrived late and were typed on while it was sent:
// what was typed since is new, still to be saved.
QString newerSinceSave(const QStringList &names)
{
    return QObject::tr("What you changed in %1 after pressing Save is not saved yet.").arg(listText(names));
}

// The entities whose last save's outcome is not known, kept with the
// tracker, which outlives every control that saves or discards them.
constexpr const char *kUnknownOutcome = "tessaroUnknownOutcome";

void setOutcomeUnknown(vantro::UnifiedChangeTracker &tracker, const QString &entityId, bool unknown)
{
    QStringList ids = tracker.property(kUnknownOutcome).toStringList();
    if (unknown == ids.contains(entityId))
        return;
    if (unknown)
        ids.append(entityId);
    else
        ids.removeAll(entityId);
    tracker.setProperty(kUnknownOutcome, ids);
}

// The sections whose last save did not go through, by id, with what is
// known of it, kept with the tracker as the unknown outcomes are.
constexpr const char *kFailedSave = "tessaroFailedSave";

// A failure is told until its section's changes are saved or gone: a
// Discard, or the fields typed back to what is saved, leaves nothing it was
// about, and what is typed after is told as new.
constexpr const char *kFailedSaveWatched = "tessaroFailedSaveWatched";

void forgetFailuresOfUnchanged(vantro::UnifiedChangeTracker &tracker)
{
    QVariantMap failed = tracker.property(kFailedSave).toMap();
    bool gone = false;
    for (auto it = failed.begin(); it != failed.end();)
        if (!tracker.hasChanges(it.key())) {
            it = failed.erase(it);
            gone = true;
        } else {
            ++it;
        }
    if (gone)
        tracker.setProperty(kFailedSave, failed);
}

void setSaveFailure(vantro::UnifiedChangeTracker &tracker, const QString &entityId, const QString &headline)
{
    if (!headline.isEmpty() && !tracker.property(kFailedSaveWatched).toBool()) {
        tracker.setProperty(kFailedSaveWatched, true);
        QObject::connect(&tracker, &vantro::UnifiedChangeTracker::changed, &tracker,
                         [tracker = &tracker] { forgetFailuresOfUnchanged(*tracker); });
    }
    QVariantMap failed = tracker.property(kFailedSave).toMap();
    if (failed.value(entityId).toString() == headline && (failed.contains(entityId) || headline.isEmpty()))
        return;
    if (headline.isEmpty())
        failed.remove(entityId);
    else
        failed.insert(entityId, headline);
    tracker.setProperty(kFailedSave, failed);
}

SaveOutcome refusedWhileSaving()
{
    return SaveOutcome::refused(QObject::tr("Your changes are being saved. Wait for that save to end."), {});
}

// The save of the changed entities within `submission`, which its caller
// holds from the press to the end of the last read-back.
QCoro::Task<SaveOutcome> saveWithin(std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                    const vantro::UnifiedChangeTracker::Submission &submission,
                                    std::optional<QStringList> entityIds)
{
    QList<vantro::UnifiedChangeTracker::SaveResult> results;
    try {
        if (entityIds) {
            // Every entity is checked before the first is sent: a refusal sends nothing.
            QStringList problems;
            for (const auto &entity : tracker->entitiesWithChanges()) {
                if (!entityIds->contains(entity->entityId()))
                    continue;
                const vantro::ValidationResult result = entity->validationResult();
                if (!result.isValid())
                    problems.append(entity->entityName() + QStringLiteral(": ") + result.message());
            }
            if (!problems.isEmpty())
                co_return SaveOutcome::refused(problems.size() == 1
                                                   ? QObject::tr("Fix this issue before saving.")
                                                   : QObject::tr("Fix %1 issues before saving.").arg(problems.size()),
                                               problems);
        }
        QCoro::Task<QList<vantro::UnifiedChangeTracker::SaveResult>> saving =
            tracker->submitEach(submission, std::move(entityIds));
        results = co_await std::move(saving);
    } catch (...) {
        co_return SaveOutcome::failed(std::current_exception());
    }
    QList<std::pair<QString, SaveOutcome>> failures;
    // Sections that read the same resource back share one reading of it.
    std::optional<ReadBackPass> pass;
    if (std::any_of(results.cbegin(), results.cend(), [](const auto &result) { return timedOut(result.error); }))
        pass.emplace();
    int confirmed = 0;
    QStringList unconfirmedNames;
    QStringList confirmedNames;
    QStringList newerNames;
    // The same sections by id, for what the outcome tells of them.
    QStringList confirmedIds;
    QStringList newerIds;
    std::exception_ptr unanswered;
    // A section the user stopped was told where they chose; the others' failures still are.
    QStringList stoppedNames;
    QStringList stoppedIds;
    // What went through as sent, told beside a stop so that the outcome
    // never reads as though nothing was stored.
    QStringList savedNames;
    QStringList savedIds;
    // Every read-back starts before any is awaited: they run together, and
    // a slow service costs one time-out, not one per section.
    std::vector<QCoro::Task<std::optional<ConfirmsUnansweredSave::Confirmation>>> confirms;
    for (const vantro::UnifiedChangeTracker::SaveResult &result : std::as_const(results))
        if (timedOut(result.error))
            confirms.push_back(confirmAfterTimeout(result.entity));
    std::size_t next = 0;
    for (const vantro::UnifiedChangeTracker::SaveResult &result : std::as_const(results)) {
        // What is known of each section's own save, for the section to tell.
        // One whose answer never came is told so from the unknown outcomes
        // alone, which a read-back settles.
        setSaveFailure(*tracker, result.entity->entityId(),
                       result.error && !timedOut(result.error) ? SaveOutcome::failed(result.error).headline()
                                                               : QString());
        if (!result.error) {
            setOutcomeUnknown(*tracker, result.entity->entityId(), false);
            savedNames.append(result.entity->entityName());
            savedIds.append(result.entity->entityId());
            continue;
        }
        if (!timedOut(result.error)) {
            SaveOutcome failed = SaveOutcome::failed(result.error);
            if (failed.endedByChoice()) {
                stoppedNames.append(result.entity->entityName());
                stoppedIds.append(result.entity->entityId());
            } else
                failures.append({result.entity->entityName(), failed});
            continue;
        }
        const std::optional<ConfirmsUnansweredSave::Confirmation> found = co_await std::move(confirms[next++]);
        setOutcomeUnknown(*tracker, result.entity->entityId(), !found || found->unconfirmed > 0 || found->confirmed == 0);
        if (!found) {
            failures.append({result.entity->entityName(), SaveOutcome::failed(result.error)});
            continue;
        }
        if (found->failure) {
            SaveOutcome failed = SaveOutcome::failed(found->failure);
            // One section, one line: why it held part back, then what did
            // not arrive of what it sent (which says the changes are kept).
            // The part that did not arrive stays true once the part held
            // back could go: the failure is the unanswered one.
            if (found->unconfirmed > 0) {
                const SaveOutcome late = unconfirmed(result.error, found->confirmed);
                failed.message = sentence(describeError(found->failure)) + u' ' + late.message;
                failed.kept = late.kept;
                failed.advice = late.advice;
                failed.error = result.error;
            }
            if (!timedOut(failed.error))
                setSaveFailure(*tracker, result.entity->entityId(), failed.headline());
            failures.append({result.entity->entityName(), failed});
            continue;
        }
        confirmed += found->confirmed;
        if (found->unconfirmed > 0 || found->confirmed == 0) {
            unconfirmedNames.append(result.entity->entityName());
            unanswered = result.error;
        } else {
            // Every change it sent arrived, only late.
            confirmedNames.append(result.entity->entityName());
            if (found->pending > 0) {
                newerNames.append(result.entity->entityName());
                newerIds.append(result.entity->entityId());
            } else {
                confirmedIds.append(result.entity->entityId());
            }
        }
    }
    if (unanswered) {
        SaveOutcome outcome = unconfirmed(unanswered, confirmed);
        // A count across sections reads as though each kept a part: name them.
        if (!confirmedNames.isEmpty()) {
            outcome.message = QObject::tr("App Store Connect did not answer in time. It has since confirmed your "
                                          "changes to %1; those to %2 are kept here to send again.")
                                  .arg(listText(confirmedNames), listText(unconfirmedNames));
            outcome.kept.clear();
            outcome.advice.clear();
        }
        failures.append({listText(unconfirmedNames), outcome});
    }
    if (failures.isEmpty() && !stoppedNames.isEmpty()) {
        SaveOutcome outcome = SaveOutcome::stoppedByChoice();
        // The stop was told where the user chose; what else the save stored is told here.
        savedNames.append(confirmedNames);
        if (!savedNames.isEmpty()) {
            outcome.message = QObject::tr("Your changes to %1 are saved; those to %2 are not, as you chose.")
                                  .arg(listText(savedNames), listText(stoppedNames));
            // A section typed on after the send holds a change still, as told.
            if (!newerNames.isEmpty())
                outcome.message += u' ' + newerSinceSave(newerNames);
            outcome.toldSaved = savedIds + confirmedIds;
            outcome.toldUnsaved = stoppedIds + newerIds;
        }
        co_return outcome;
    }
    // Sections stored beside a failure are named first, and each failed one
    // with its own reason: "your changes are kept" alone would read as
    // though nothing reached the service.
    // (A late answer's message names the sections it confirmed itself.)
    const QStringList storedNames = unanswered ? savedNames : savedNames + confirmedNames;
    if (!failures.isEmpty() && !storedNames.isEmpty()) {
        SaveOutcome outcome =
            sectionFailures(failures, {QObject::tr("Your changes to %1 are saved.").arg(listText(storedNames))});
        // What is known of the failed sections stays theirs: a section whose
        // answer never came keeps the save told as not known, not as failed.
        outcome.error = combined(failures).error;
        outcome.partlySaved = true;
        co_return outcome;
    }
    if (!failures.isEmpty() || confirmedNames.isEmpty())
        co_return combined(failures);
    // Every change sent arrived, only late: no failure. What was typed
    // after Save was pressed is new, not left over from the save.
    SaveOutcome outcome = SaveOutcome::saved();
    if (!newerNames.isEmpty()) {
        outcome.message =
            QObject::tr("App Store Connect answered late, but has since confirmed your changes to %1.")
                .arg(listText(confirmedNames)) +
            u' ' + newerSinceSave(newerNames);
        // A section typed on after the send holds a change still, as told.
        outcome.toldSaved = confirmedIds;
        outcome.toldUnsaved = newerIds;
    }
    co_return outcome;
}

} // namespace

QCoro::Task<SaveOutcome> saveTrackedChanges(std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                            TrackedSaveParts parts)
{
    // The save holds the tracker from the press to its last read-back: until
    // then the editor shows it saving, and no other save or discard can
    // overtake an edit whose fate is not known yet.
    std::unique_ptr<vantro::UnifiedChangeTracker::Submission> submission = tracker->beginSubmission(parts.name);
    std::optional<SaveOutcome> ended;
    // What `first` stored stays stored whatever becomes of the entities.
    bool firstWent = false;
    if (!submission) {
        ended = refusedWhileSaving();
    } else if (parts.first) {
        try {
            QCoro::Task<std::optional<SaveOutcome>> step = parts.first();
            ended = co_await std::move(step);
            firstWent = !ended || ended->succeeded();
        } catch (...) {
            ended = SaveOutcome::failed(std::current_exception());
        }
    }
    const bool noEntities = parts.entityIds && parts.entityIds->isEmpty();
    if (!ended && (noEntities || (parts.first && !tracker->hasUnsavedChanges())))
        ended = SaveOutcome::saved();
    if (!ended) {
        QCoro::Task<SaveOutcome> save = saveWithin(tracker, *submission, std::move(parts.entityIds));
        ended = co_await std::move(save);
        // What `first` sent is stored although a section after it failed.
        if (firstWent && ended->isFailure())
            ended->partlySaved = true;
    }
    // Also beside a later failure: the part of the save that went through
    // is told with what it could keep only in part.
    const bool noteDue = parts.first ? firstWent : ended->succeeded();
    const QString note = noteDue && parts.savedNote ? parts.savedNote() : QString();
    // After every section's line: one that ends with its own advice would
    // otherwise hold the note between what became of its changes and it.
    if (!note.isEmpty())
        ended->message = ended->message.isEmpty() ? note
                                                  : ended->message + (ended->lineAdvice.isEmpty() ? u' ' : u'\n') + note;
    if (parts.ending)
        parts.ending(*ended);
    if (submission) {
        submission->setSucceeded(ended->succeeded());
        submission->setNote(note);
        // Told once the tracker is free, as whoever shows it looks then; a
        // save of no entity (the languages alone) tells only how it failed,
        // where the other sections' outcomes are told: that it went through
        // the editor's line says by itself.
        submission.reset();
        if (!noEntities || ended->isFailure())
            SaveOutcomeNotice::of(*tracker)->tell(*ended);
    }
    co_return *std::move(ended);
}

QCoro::Task<SaveOutcome> saveTrackedChanges(std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                            std::optional<QStringList> entityIds)
{
    TrackedSaveParts parts;
    parts.entityIds = std::move(entityIds);
    return saveTrackedChanges(std::move(tracker), std::move(parts));
}

SaveFailure::SaveFailure(SaveOutcome outcome)
    : m_outcome(std::move(outcome))
    , m_what(m_outcome.details().toUtf8())
{
}

QCoro::Task<SaveOutcome> saveTrackedChangesOrThrow(std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                                   TrackedSaveParts parts)
{
    QCoro::Task<SaveOutcome> save = saveTrackedChanges(std::move(tracker), std::move(parts));
    SaveOutcome outcome = co_await std::move(save);
    if (!outcome.succeeded())
        throw SaveFailure(outcome);
    co_return outcome;
}

TrackerSaver::TrackerSaver(std::shared_ptr<vantro::UnifiedChangeTracker> tracker, QObject *parent)
    : QObject(parent)
    , m_tracker(std::move(tracker))
{
    qRegisterMetaType<SaveOutcome>();
}

void TrackerSaver::setLeadingWork(LeadingWork leading)
{
    m_leading = std::move(leading);
}

namespace {

// What a save names, as a sentence reads it: the leading work, then the
// changed entities.
QString namesOf(const vantro::UnifiedChangeTracker &tracker, const std::optional<TrackerSaver::Leading> &leading)
{
    if (!leading || leading->names.isEmpty())
        return changedEntityNames(tracker);
    if (!tracker.hasUnsavedChanges())
        return leading->names;
    return listText({leading->names, changedEntityNames(tracker)});
}

} // namespace

TrackedSaveParts TrackerSaver::partsOf(const vantro::UnifiedChangeTracker &tracker, const LeadingWork &leading)
{
    TrackedSaveParts parts;
    const std::optional<Leading> lead = leading ? leading() : std::nullopt;
    if (lead && lead->step) {
        parts.first = lead->step;
        parts.savedNote = lead->savedNote;
        // Named while the leading work is sent, before any entity is.
        parts.name = namesOf(tracker, lead);
    }
    return parts;
}

TrackedSaveParts TrackerSaver::parts(Scope scope) const
{
    return partsOf(*m_tracker, leadingFor(scope));
}

std::function<TrackedSaveParts()> savePartsOf(QPointer<TrackerSaver> saver, TrackerSaver::Scope scope)
{
    return [saver, scope] { return saver ? saver->parts(scope) : TrackedSaveParts{}; };
}

bool TrackerSaver::hasWorkToSave(Scope scope) const
{
    return m_tracker->hasUnsavedChanges() || bool(parts(scope).first);
}

void TrackerSaver::save(Scope scope)
{
    if (m_saving || !hasWorkToSave(scope))
        return;
    const LeadingWork leading = leadingFor(scope);
    m_saving = true;
    m_names = namesOf(*m_tracker, leading ? leading() : std::nullopt);
    emit started();
    run(QPointer<TrackerSaver>(this), m_tracker, m_names, leading);
}

QCoro::Task<void> TrackerSaver::run(QPointer<TrackerSaver> self, std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                    QString names, LeadingWork leading)
{
    // Another save holds the tracker (the languages, saved from their
    // sheet): this one goes once it has let go, on the turn after, so that
    // whoever follows the tracker has seen the first one end.
    bool waited = false;
    while (tracker->isSubmitting()) {
        waited = true;
        qCInfo(lcTrackedSave).noquote() << QStringLiteral("⏳ Saving %1 once the running save has ended").arg(names);
        co_await qCoro(tracker.get(), &vantro::UnifiedChangeTracker::submittingChanged);
        QCoro::Task<> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(turn);
    }
    std::optional<SaveOutcome> ended;
    TrackedSaveParts parts;
    if (waited && tracker->lastSubmissionSucceeded() == false) {
        // What the user chose to save may rest on what failed (an added
        // language's texts on the language): nothing more is sent on their
        // behalf, and they learn why.
        ended = SaveOutcome{SaveOutcome::Kind::failed,
                            QObject::tr("The save that was running when you chose Save did not succeed, so nothing "
                                        "more was sent. Your changes are kept."),
                            {}};
    } else {
        parts = partsOf(*tracker, leading);
        if (!parts.first && !tracker->hasUnsavedChanges())
            // The save waited for took everything there was.
            ended = SaveOutcome::saved();
        else if (waited) {
            names = namesOf(*tracker, leading ? leading() : std::nullopt);
            if (self)
                self->m_names = names;
        }
    }
    if (ended) {
        if (self)
            self->m_saving = false;
        // Ended without a save of its own: told here, as a save tells its end.
        SaveOutcomeNotice::of(*tracker)->tell(*ended);
    } else {
        // The editor stops showing the save before it is told how it
        // ended, and all at once: whoever looks when the tracker lets go
        // finds this saver done too, never a save still running with
        // nothing left to name.
        parts.ending = [self](const SaveOutcome &) {
            if (self)
                self->m_saving = false;
        };
        QCoro::Task<SaveOutcome> save = saveTrackedChanges(tracker, std::move(parts));
        ended = co_await std::move(save);
    }
    const SaveOutcome outcome = *std::move(ended);
    if (outcome.succeeded())
        qCInfo(lcTrackedSave).noquote() << QStringLiteral("✅ Successfully saved all changes via VantroSavePrompt");
    else if (outcome.endedByChoice() && !outcome.message.isEmpty())
        qCInfo(lcTrackedSave).noquote() << QStringLiteral("Save ended by the user's choice: %1").arg(outcome.message);
    else if (outcome.endedByChoice())
        qCInfo(lcTrackedSave).noquote() << QStringLiteral("Save ended by the user's choice; nothing was stored");
    else
        qCCritical(lcTrackedSave).noquote() << QStringLiteral("❌ Failed to save changes: %1").arg(outcome.told());
    if (self) {
        emit self->finished(outcome);
        co_return;
    }
    // The editor that started the save is gone (its window closed, its
    // account left): the user still learns that the changes did not arrive.
    tellFailureOfLeftSave(names, outcome);
}

void tellFailureOfLeftSave(const QString &names, const SaveOutcome &outcome)
{
    if (!outcome.isFailure() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, QObject::tr("Could Not Save"),
                                QObject::tr("The changes to %1 could not be saved.").arg(names), QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setObjectName(QStringLiteral("orphanedSaveFailure"));
    box->setInformativeText(outcome.told());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    // It opens by itself, maybe while the user types in another editor.
    KeyHandOver::openOver(box, box->parentWidget());
}

QCoro::Task<UnansweredReadBack> readBackUnanswered(std::shared_ptr<vantro::TrackableEntity> entity)
{
    UnansweredReadBack read;
    auto *confirming = dynamic_cast<ConfirmsUnansweredSave *>(entity.get());
    if (!confirming)
        co_return read;
    try {
        QCoro::Task<ConfirmsUnansweredSave::Confirmation> check = confirming->confirmUnansweredSave();
        read.found = co_await std::move(check);
    } catch (...) {
        read.error = std::current_exception();
    }
    co_return read;
}

QString readingBackLine()
{
    return QObject::tr("Checking what App Store Connect holds before discarding\u2026");
}

QString discardHeldBySaveLine()
{
    return QObject::tr("Another save runs; your changes can be discarded once it ends.");
}

bool outcomeUnknown(const vantro::UnifiedChangeTracker &tracker, const std::optional<QStringList> &entityIds)
{
    const QStringList unknown = tracker.property(kUnknownOutcome).toStringList();
    return std::any_of(unknown.cbegin(), unknown.cend(), [&](const QString &id) {
        return (!entityIds || entityIds->contains(id)) && tracker.hasChanges(id);
    });
}

QString lastSaveFailure(const vantro::UnifiedChangeTracker &tracker, const QString &entityId)
{
    if (!tracker.hasChanges(entityId))
        return {};
    // The latest save heads: one that failed after an earlier one went
    // unanswered failed, whatever is still not known of the earlier one (a
    // save whose answer never came clears the failure before it).
    if (const QString failed = tracker.property(kFailedSave).toMap().value(entityId).toString(); !failed.isEmpty())
        return failed;
    if (tracker.property(kUnknownOutcome).toStringList().contains(entityId))
        return unansweredHeadline();
    return {};
}

bool isReadingBack(const vantro::UnifiedChangeTracker &tracker)
{
    return tracker.isSubmitting() && tracker.submissionName() == readingBackLine();
}

QString describeReadBackFailure(std::exception_ptr error)
{
    return QObject::tr("What App Store Connect holds could not be read, so nothing was discarded: %1 Your changes "
                       "are kept; press Discard to try again.")
        .arg(sentence(describeError(error)));
}

QString readBackFailureHeadline()
{
    return QObject::tr("Not discarded");
}

QString keptWhileReadingBack(const QStringList &names)
{
    return QObject::tr("What you typed in %1 while App Store Connect was checked is kept.").arg(listText(names));
}

QCoro::Task<ReadBackBeforeDiscard> readBackBeforeDiscard(std::shared_ptr<vantro::UnifiedChangeTracker> tracker,
                                                         std::optional<QStringList> entityIds)
{
    ReadBackBeforeDiscard result;
    std::unique_ptr<vantro::UnifiedChangeTracker::Submission> hold = tracker->beginSubmission(readingBackLine());
    if (!hold)
        co_return result;
    result.ran = true;
    QList<std::shared_ptr<vantro::TrackableEntity>> entities;
    for (const auto &entity : tracker->entitiesWithChanges())
        if (!entityIds || entityIds->contains(entity->entityId()))
            entities.append(entity);
    // Edits typed while the service is read: a field the user set meanwhile
    // that still holds a change afterwards was typed in, not settled.
    QObject watch;
    QList<std::pair<QString, QPointer<vantro::TrackedBase>>> typed;
    for (const auto &entity : std::as_const(entities))
        for (const auto &named : entity->registeredFields())
            if (auto *field = dynamic_cast<vantro::TrackedBase *>(named.field)) {
                const QString id = entity->entityId();
                QObject::connect(field, &vantro::TrackedBase::valueChanged, &watch,
                                 [&typed, id, field] { typed.append({id, QPointer<vantro::TrackedBase>(field)}); });
            }
    // Only sections whose outcome is not known are read: one the service
    // refused holds nothing of its changes, and its reading could only fail
    // the Discard of every section for nothing.
    const QStringList unknown = tracker->property(kUnknownOutcome).toStringList();
    // Every read-back starts before any is awaited, sharing one reading of
    // each resource: one time-out, not one per section.
    ReadBackPass pass;
    std::vector<QCoro::Task<UnansweredReadBack>> reads;
    for (const auto &entity : std::as_const(entities))
        if (unknown.contains(entity->entityId()))
            reads.push_back(readBackUnanswered(entity));
    for (auto &read : reads) {
        const UnansweredReadBack found = co_await std::move(read);
        if (found.error && !result.failure)
            result.failure = found.error;
    }
    QObject::disconnect(&watch, nullptr, nullptr, nullptr);
    for (const auto &[id, field] : std::as_const(typed))
        if (field && field->hasChanged()) {
            if (!result.typedMeanwhile.contains(id))
                result.typedMeanwhile.append(id);
            if (!result.typedFields.contains(field))
                result.typedFields.append(field);
        }
    if (result.failure)
        qCWarning(lcTrackedSave).noquote()
            << QStringLiteral("Could not read back before discarding: %1").arg(describeError(result.failure));
    else
        // What the service holds is known now: the saved values are its.
        for (const auto &entity : std::as_const(entities))
            setOutcomeUnknown(*tracker, entity->entityId(), false);
    hold.reset();
    co_return result;
}

QList<const vantro::ChangeDetectable *> fieldsTypedWhileReading(const ReadBackBeforeDiscard &read)
{
    QList<const vantro::ChangeDetectable *> kept;
    for (const auto &field : read.typedFields)
        if (field)
            kept.append(field.data());
    return kept;
}

bool discardAfterReadBack(vantro::UnifiedChangeTracker &tracker, const ReadBackBeforeDiscard &read,
                          const QString &entityId)
{
    if (!read.typedMeanwhile.contains(entityId))
        return tracker.discard(entityId);
    return tracker.discardFields(entityId, fieldsTypedWhileReading(read));
}

namespace {
// Names as a sentence reads them, a long list cut short.
QString namesText(QStringList names)
{
    if (names.size() == 1)
        return names.first();
    constexpr int kNamed = 3;
    if (names.size() > kNamed) {
        const int others = int(names.size()) - (kNamed - 1);
        names = names.mid(0, kNamed - 1);
        return QObject::tr("%1 and %n other section(s)", nullptr, others).arg(names.join(QStringLiteral(", ")));
    }
    const QString last = names.takeLast();
    return QObject::tr("%1 and %2").arg(names.join(QStringLiteral(", ")), last);
}

} // namespace

QString changedEntityNames(const vantro::UnifiedChangeTracker &tracker)
{
    QStringList names;
    for (const auto &entity : tracker.entitiesWithChanges())
        names.append(entity->entityName());
    if (names.isEmpty())
        return QObject::tr("this screen");
    return namesText(names);
}

QString unknownOutcomeNames(const vantro::UnifiedChangeTracker &tracker)
{
    const QStringList unknown = tracker.property(kUnknownOutcome).toStringList();
    QStringList names;
    for (const auto &entity : tracker.entitiesWithChanges())
        if (unknown.contains(entity->entityId()))
            names.append(entity->entityName());
    return names.isEmpty() ? QString() : namesText(names);
}

} // namespace tessaro::kit
