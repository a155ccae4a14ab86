#pragma once

#include "tracked_save.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace tessaro::kit {

// Stands in every way out of an editor that holds unsaved work: another
// section, app or version, a reload, closing the window. With nothing
// pending the way out is taken at once. Otherwise the user is asked,
// window-modal: save (and go only once the save succeeded), discard (and
// go), or stay, which leaves everything as it was. While a save runs the
// way out waits for it: typed text and the save's outcome never end up on a
// screen that is gone.
//
// Lives as a child of the editor it guards; whoever offers a way out finds
// it with `within()`.
class UnsavedChangesGuard final : public QObject {
    Q_OBJECT
public:
    // What the guard needs of an editor. The editor reports the end of every
    // save it runs through saveEnded().
    struct Editor {
        std::function<bool()> hasUnsavedChanges;
        std::function<bool()> isSaving;
        // What blocks saving, one line per problem; empty when Save may run.
        std::function<QStringList()> problems;
        // The changed parts by name, for the question.
        std::function<QString()> changedNames;
        // What Save does with them, ending "Save …, then goes on."; unset for
        // an editor of App Store Connect data, where Save sends them there.
        std::function<QString()> whatSaveDoes;
        // Starts the editor's own save, the one its Save button runs.
        std::function<void()> save;
        // Whether it was done: refused while a save runs, which the way out
        // then waits for.
        std::function<bool()> discard;
    };

    UnsavedChangesGuard(QWidget *editor, Editor parts);
    // An editor whose saves run through `saver`.
    UnsavedChangesGuard(QWidget *editor, TrackerSaver *saver);

    // Whether the guard told the user of the failure itself (a save it
    // started on the way out fails in its own notice): when it did not, the
    // editor tells it. One the user stopped by their choice (told where
    // they chose) ends a way out waiting for it with them staying, and no
    // notice.
    bool saveEnded(const SaveOutcome &outcome);
    // A save the editor did not start, which told its own outcome, ended.
    void otherSaveEnded();
    // Such a save failed, and whoever started it tells why: a wait for it
    // ends with the user staying, and asks nothing over that notice; so does
    // a save on the way out that waited behind it.
    void otherSaveFailed();

    // A save of `tracker` that `saver` (the editor's own) did not start, from
    // a language switch or readiness, holds the way out as the editor's own
    // does, until its last read-back has ended.
    void followSavesOf(const std::shared_ptr<vantro::UnifiedChangeTracker> &tracker, TrackerSaver *saver);

    // Changes not saved yet, or a save still running.
    bool holdsUnsavedWork() const;
    // Runs `leave` now when nothing is held; else asks as above. A second
    // request while one is being answered is dropped.
    void requestLeave(std::function<void()> leave);
    // The question (or the wait for a running save) on screen, if any.
    QMessageBox *openQuestion() const { return m_question; }

    // The guards of `root` and the widgets inside it.
    static QList<UnsavedChangesGuard *> within(QWidget *root);

private:
    // `byItself`: opened when a save ended, not by what the user just did.
    void askToSaveOrDiscard(bool byItself);
    void waitForRunningSave();
    void saveThenLeave();
    void showRefusal(const SaveOutcome &outcome, bool byItself);
    void present(QMessageBox *box, bool byItself);
    QMessageBox *makeQuestion(QMessageBox::Icon icon, const QString &title, const QString &text);
    void finish(bool leave);

    QPointer<QWidget> m_editor;
    Editor m_parts;
    std::function<void()> m_leave;
    QPointer<QMessageBox> m_question;
    // The editor's field the user last worked in: staying puts them back there.
    QPointer<QWidget> m_lastFocus;
    // Without an outcome: a save started elsewhere ended, and told its outcome there.
    std::function<bool(const std::optional<SaveOutcome> &)> m_onSaveEnded;
    bool m_waitingForSave = false;
    // A save the one on the way out waited for failed, and its notice is up.
    bool m_failureToldElsewhere = false;
};

} // namespace tessaro::kit
