#include "unsaved_changes_guard.h"

#include "confirmation_question.h"
#include "key_hand_over.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <utility>

namespace tessaro::kit {

namespace {

// The reasons as lines of their own, each a finished sentence: a reason
// without its full stop would read on into the next line as one sentence.
QString problemLines(const QStringList &problems)
{
    QStringList lines;
    for (QString problem : problems) {
        problem = problem.trimmed();
        if (problem.isEmpty())
            continue;
        if (!problem.endsWith(u'.') && !problem.endsWith(u'!') && !problem.endsWith(u'?'))
            problem += u'.';
        lines << problem;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

UnsavedChangesGuard::UnsavedChangesGuard(QWidget *editor, Editor parts)
    : QObject(editor)
    , m_editor(editor)
    , m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("unsavedChangesGuard"));
    // The way out is often a click elsewhere (a sidebar row, a menu), which
    // takes the focus before the question opens; remember where it was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && m_editor && m_editor->isAncestorOf(now))
            m_lastFocus = now;
    });
}

UnsavedChangesGuard::UnsavedChangesGuard(QWidget *editor, TrackerSaver *saver)
    : UnsavedChangesGuard(editor, Editor{})
{
    const QPointer<TrackerSaver> guarded(saver);
    const std::shared_ptr<vantro::UnifiedChangeTracker> tracker = saver->tracker();
    m_parts.hasUnsavedChanges = [tracker] { return tracker->hasUnsavedChanges(); };
    m_parts.isSaving = [guarded] { return guarded && guarded->isSaving(); };
    m_parts.problems = [tracker] { return tracker->isValid() ? QStringList() : tracker->validationErrors(); };
    m_parts.changedNames = [tracker] { return changedEntityNames(*tracker); };
    m_parts.save = [guarded] {
        if (guarded)
            guarded->save();
    };
    m_parts.discard = [tracker] { return tracker->discardAll(); };
    connect(saver, &TrackerSaver::finished, this, &UnsavedChangesGuard::saveEnded);
    followSavesOf(tracker, saver);
}

void UnsavedChangesGuard::followSavesOf(const std::shared_ptr<vantro::UnifiedChangeTracker> &tracker,
                                        TrackerSaver *saver)
{
    const QPointer<TrackerSaver> guarded(saver);
    const std::weak_ptr<vantro::UnifiedChangeTracker> weak = tracker;
    m_parts.isSaving = [editorSaving = m_parts.isSaving, weak] {
        const std::shared_ptr<vantro::UnifiedChangeTracker> alive = weak.lock();
        return (editorSaving && editorSaving()) || (alive && alive->isSubmitting());
    };
    // Such a save is told where it was started; a way out waiting for it
    // goes on from what it left.
    // Heard once the event at hand is over: the editor that ran the save
    // tells its failure first (otherSaveFailed), so no question follows it.
    connect(tracker.get(), &vantro::UnifiedChangeTracker::submittingChanged, this, [this, guarded](bool submitting) {
        if (submitting)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, guarded] {
                if (!m_parts.isSaving() && !(guarded && guarded->isSaving()))
                    otherSaveEnded();
            },
            Qt::QueuedConnection);
    });
}

void UnsavedChangesGuard::otherSaveEnded()
{
    if (const auto react = std::exchange(m_onSaveEnded, {}))
        react(std::nullopt);
}

void UnsavedChangesGuard::otherSaveFailed()
{
    if (!m_waitingForSave) {
        // The editor's own save on the way out waits behind that one, and
        // sends nothing once it has failed: the notice up tells why.
        if (m_onSaveEnded)
            m_failureToldElsewhere = true;
        return;
    }
    if (const auto react = std::exchange(m_onSaveEnded, {}))
        react(SaveOutcome{SaveOutcome::Kind::failed, QString(), {}});
}

bool UnsavedChangesGuard::holdsUnsavedWork() const
{
    return m_parts.isSaving() || m_parts.hasUnsavedChanges();
}

bool UnsavedChangesGuard::saveEnded(const SaveOutcome &outcome)
{
    if (const auto react = std::exchange(m_onSaveEnded, {}))
        return react(outcome);
    return false;
}

QList<UnsavedChangesGuard *> UnsavedChangesGuard::within(QWidget *root)
{
    return root ? root->findChildren<UnsavedChangesGuard *>() : QList<UnsavedChangesGuard *>();
}

void UnsavedChangesGuard::requestLeave(std::function<void()> leave)
{
    if (m_question || m_leave)
        return;
    if (!holdsUnsavedWork()) {
        leave();
        return;
    }
    m_leave = std::move(leave);
    if (m_parts.isSaving())
        waitForRunningSave();
    else
        askToSaveOrDiscard(false);
}

QMessageBox *UnsavedChangesGuard::makeQuestion(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    auto *box = new QMessageBox(icon, title, text, QMessageBox::NoButton, m_editor ? m_editor->window() : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    m_question = box;
    return box;
}

void UnsavedChangesGuard::askToSaveOrDiscard(bool byItself)
{
    QMessageBox *box = makeQuestion(QMessageBox::Question, tr("Unsaved Changes"),
                                    tr("Your changes to %1 are not saved yet.").arg(m_parts.changedNames()));
    box->setObjectName(QStringLiteral("unsavedChangesQuestion"));
    // Changes that cannot be saved as they stand offer no Save: Return then
    // stays rather than running into a refusal.
    const QStringList problems = m_parts.problems ? m_parts.problems() : QStringList();
    if (problems.isEmpty())
        box->setInformativeText(tr("Save %1, then goes on. Discard throws them away and goes on. Stay keeps them "
                                   "here to edit further.")
                                    .arg(m_parts.whatSaveDoes ? m_parts.whatSaveDoes()
                                                              : tr("sends them to App Store Connect")));
    else
        box->setInformativeText(tr("They cannot be saved yet:\n\n%1\n\nDiscard throws them away and goes on. Stay "
                                   "keeps them here to correct them.")
                                    .arg(problemLines(problems)));
    QPushButton *save = box->addButton(tr("Save"), QMessageBox::AcceptRole);
    save->setObjectName(QStringLiteral("unsavedChangesSave"));
    save->setEnabled(problems.isEmpty());
    QPushButton *discard = box->addButton(tr("Discard"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("unsavedChangesDiscard"));
    showAsDestructive(discard);
    QPushButton *stay = box->addButton(tr("Stay"), QMessageBox::RejectRole);
    stay->setObjectName(QStringLiteral("unsavedChangesStay"));
    box->setDefaultButton(problems.isEmpty() ? save : stay);
    box->setEscapeButton(stay);
    // Answered by the button, never by the box closing: closing it any other
    // way (Escape, the window's close button) is staying.
    connect(box, &QMessageBox::finished, this, [this, box, save, discard] {
        QAbstractButton *clicked = box->clickedButton();
        if (clicked == save) {
            saveThenLeave();
        } else if (clicked == discard) {
            if (m_parts.discard())
                finish(true);
            else if (m_parts.isSaving())
                // A save started while the question was up: what it sends is
                // neither saved nor discarded yet, so the way out waits for it.
                waitForRunningSave();
            else
                finish(false);
        } else {
            finish(false);
        }
    });
    present(box, byItself);
}

void UnsavedChangesGuard::present(QMessageBox *box, bool byItself)
{
    // Asked again when a save ends, or told its failure, the user may be
    // typing on: what they type then goes on into their field, and answers
    // nothing unread.
    if (byItself)
        KeyHandOver::openOver(box, m_lastFocus ? m_lastFocus.data() : m_editor.data());
    else
        box->open();
}

void UnsavedChangesGuard::saveThenLeave()
{
    const QStringList problems = m_parts.problems();
    if (!problems.isEmpty()) {
        showRefusal(SaveOutcome::refused(tr("These fields need fixing before your changes can be saved:"), problems),
                    false);
        return;
    }
    m_failureToldElsewhere = false;
    m_onSaveEnded = [this](const std::optional<SaveOutcome> &outcome) {
        if (outcome && !outcome->succeeded()) {
            // One notice at a time: the user stays under the one up, and
            // under none after a save they ended by choice.
            if (std::exchange(m_failureToldElsewhere, false) || !outcome->isFailure()) {
                finish(false);
                return false;
            }
            showRefusal(*outcome, true);
            return true;
        }
        if (!m_parts.hasUnsavedChanges())
            finish(true);
        else
            // Typed on while the save ran: that is unsaved again.
            askToSaveOrDiscard(true);
        return false;
    };
    m_parts.save();
}

void UnsavedChangesGuard::waitForRunningSave()
{
    QMessageBox *box = makeQuestion(QMessageBox::Information, tr("Saving Changes"),
                                    tr("Your changes are being saved. Once they are saved, you leave as you asked."));
    box->setObjectName(QStringLiteral("runningSaveNotice"));
    // The user's way out goes on by itself: the words say what will happen,
    // also when the save fails.
    box->setInformativeText(tr("If the save fails, you stay here and are told why. Changes already on their way to "
                               "App Store Connect cannot be discarded. Stay keeps you on this page now; the save "
                               "goes on either way."));
    QPushButton *stay = box->addButton(tr("Stay"), QMessageBox::RejectRole);
    stay->setObjectName(QStringLiteral("unsavedChangesStay"));
    box->setEscapeButton(stay);
    m_waitingForSave = true;
    m_onSaveEnded = [this](const std::optional<SaveOutcome> &outcome) {
        m_waitingForSave = false;
        QPointer<QMessageBox> notice = m_question;
        m_question = nullptr;
        if (notice) {
            notice->disconnect(this);
            notice->close();
        }
        if (outcome && !outcome->succeeded()) {
            // Whoever started the save tells why; the user stays to see it.
            finish(false);
        } else if (m_parts.hasUnsavedChanges()) {
            askToSaveOrDiscard(true);
        } else {
            finish(true);
        }
        return false;
    };
    connect(box, &QMessageBox::finished, this, [this] {
        m_waitingForSave = false;
        m_onSaveEnded = {};
        finish(false);
    });
    box->open();
}

void UnsavedChangesGuard::showRefusal(const SaveOutcome &outcome, bool byItself)
{
    QMessageBox *box = makeQuestion(QMessageBox::Warning, tr("Could Not Save"),
                                    outcome.kind == SaveOutcome::Kind::refused
                                        ? tr("Your changes were not saved, so you are still here.")
                                        : tr("%1 You are still here.",
                                             "%1 is the sentence saying what of the changes was not saved")
                                              .arg(asSentence(saveFailureHeadline(outcome))));
    box->setObjectName(QStringLiteral("unsavedChangesFailure"));
    box->setInformativeText(outcome.details());
    box->addButton(QMessageBox::Ok);
    connect(box, &QMessageBox::finished, this, [this] { finish(false); });
    // Told once the save has ended, or refused before one starts.
    present(box, byItself);
}

void UnsavedChangesGuard::finish(bool leave)
{
    m_question = nullptr;
    std::function<void()> action = std::exchange(m_leave, {});
    if (leave && action) {
        action();
        return;
    }
    // Staying goes on where the user was typing, once the closing question
    // has handed the focus back to its window.
    const QPointer<QWidget> field = m_lastFocus;
    QMetaObject::invokeMethod(
        this,
        [field] {
            // An alert telling why the save failed may be up by now: the
            // field's window stays behind it.
            if (!field || !field->isVisible() || !field->isEnabled() || QApplication::activeModalWidget())
                return;
            field->activateWindow();
            field->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

} // namespace tessaro::kit
