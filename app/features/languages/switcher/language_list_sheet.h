#pragma once

#include "app_languages.h"
#include "tracked_form_container.h"

#include <QDialog>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>

#include <memory>

class QAbstractButton;
class QAbstractScrollArea;
class QLabel;
class QVBoxLayout;
class QWindow;

namespace tessaro {

namespace kit {
class PointerAnchor;
}
class LanguageSearchBar;

// What the language sheets share: a search bar whose text filters their
// lists, and lists built again whenever the search or the languages entity
// changes. Building again waits until the event that caused it returns, since
// a row's own click is what changes the entity.
class LanguageListSheet : public QDialog {
    Q_OBJECT
public:
    ~LanguageListSheet() override;
    LanguageSearchBar *searchBar() const { return m_searchBar; }
    // The tracked form the sheet's content sits in, when it has one.
    kit::TrackedFormContainer *formContainer() const { return m_form; }
    // The line under the lists that tells of a save running, shown while
    // one does, whichever control started it. It sits in a footer whose room
    // is kept from the start, so nothing moves when it shows.
    QWidget *saveStatus() const { return m_saveStatus; }
    QString saveStatusText() const;
    QWidget *footer() const { return m_footer; }
    // The line that says the sheet's own save went through, in the same
    // room, until the languages are changed again; empty while none shows.
    QString savedLineText() const;

    // The control that opened the sheet: the keyboard goes back to it as the
    // sheet closes, unless it was in a field being typed in, which it goes
    // back to instead.
    void setOpener(QWidget *opener) { m_opener = opener; }

    // Says on the status line that `notMade`, asked for while the running
    // save went on, was not done; said until the save has ended.
    void tellHeldChange(const QString &notMade);

    // For the screen the sheet belongs to as it goes: closes now, or, while
    // a save runs, once it has ended. A save that failed keeps the sheet
    // open with its failure, for the user to read and close.
    void closeWithScreen();

public slots:
    // Also while a save runs, when the editors' tracker holds it: the save
    // goes on and tells how it ended on the page's save card; opened again
    // meanwhile, the sheet shows it still running. Without that tracker
    // nothing would be left to tell, so Escape and Close wait for its end.
    void reject() override;
    void done(int result) override;

    // What the status line says of a save: what it sends and what follows
    // it, the change it held (or when the languages can be changed), and a
    // close it refused.
    // `step` names what the languages' save sends now, when it is known;
    // `checking`: what holds the languages is no save but the reading of
    // what the service holds before a discard.
    static QString saveStatusFor(bool sending, const QString &switchingTo, const QString &heldChange,
                                 bool closeRefused, const QString &step = {}, bool checking = false);

protected:
    // The view follows the rows in sight as the lists are built anew.
    void keepRowsInSight() { m_keepsRowsInSight = true; }
    // The sheet says which change its save sends elsewhere (under its
    // title): the status line says only that a save runs.
    void tellStepElsewhere() { m_stepToldElsewhere = true; }
    // The whole sheet scrolls where the screen holds less than its least
    // size. Asked before wrapInForm().
    void scrollWholeWhereShort() { m_scrollsWhole = true; }
    // Lists that scroll take the bar's and the footer's kept room while
    // nothing is pending, not only once a save has ended: for a sheet whose
    // changes are made away from the lists' foot.
    void lendRoomAtRest() { m_lendsRoomAtRest = true; }
    LanguageListSheet(std::shared_ptr<AppLanguages> appLanguages, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    // A wheel turned anywhere over the sheet scrolls its lists.
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Builds the lists from the entity and the search text; each call makes
    // a new widget and hands it to showLists().
    virtual void rebuild() = 0;
    // The entries the keyboard walks from the search field, top to bottom.
    virtual QList<QAbstractButton *> searchEntries() const = 0;
    void scheduleRebuild();
    void showSaveState();

    // Lays `content` out under a tracked form of the entity, so its pending
    // changes show and save in the sheet, with the footer under it.
    void wrapInForm(QWidget *content, const kit::TrackedFormContainer::Options &options);
    // The footer, for a sheet without a form, to lay out under its lists.
    // `withCopiedTextsNote`: while no save runs it tells what saving copies
    // into the languages added.
    QWidget *makeFooter(bool withCopiedTextsNote);
    // `holder`, the box the sheet's Close stands in (top-aligned in its
    // header), keeps room above it for the form's "Modified" mark in the
    // corner, so neither covers the other.
    void keepClearOfChangeMark(QWidget *holder);
    // Puts `lists` at the top of `holder`, in place of the lists shown before.
    void showLists(QVBoxLayout *holder, QWidget *lists);
    // Whether the lists are held still under a resting pointer.
    bool holdsPlace() const;
    // `row`, of the lists shown, was just added: where it lands below the
    // part of the lists in sight, the view is scrolled just far enough to
    // show it whole. Not under a pointer resting over the sheet, where
    // nothing moves: the sheet then tells of the addition by what is in
    // sight already.
    void revealAdded(QWidget *row);
    // `entry`, built anew for what the resting pointer picked, stands at
    // `viewportY` in the lists' view, where that stood: the view scrolls to
    // it, with room at the lists' end where they are too short, until the
    // user scrolls or letGoOfEntry().
    void holdEntryAt(QWidget *entry, int viewportY);
    // The lists settle again: the room given for an entry held goes.
    void letGoOfEntry();
    // The pointer moved or left, or the user scrolled: the lists need no
    // longer be held still for a pointer at rest.
    virtual void placeLetGo() {}
    QWidget *lists() const { return m_lists; }
    // What saving copies into the languages added and not saved yet, empty
    // while none is: the sheets that add languages say it before the save.
    QString copiedTextsNote() const;
    const QString &searchText() const { return m_searchText; }
    // `listed`, the active languages that match, in the order they were
    // shown: while the sheet is open an entry keeps its place (a new primary
    // is marked where it stands), and one that comes in takes its place by
    // the list's order among them.
    QList<AppLanguage> inShownOrder(const QList<AppLanguage> &listed);

    std::shared_ptr<AppLanguages> m_appLanguages;

private:
    bool closesDuringSave() const;
    void showCopiedTextsNote();
    // The sheet's Save went through: said where the bar was, as it goes.
    void showSaved();
    void showSavedLine();
    // Hands the keyboard, held in `old` by the entry of `key` named `name`,
    // to its like in `lists`, which replace them.
    void keepFocusIn(QWidget *old, QWidget *lists, const QString &key, const QString &name, const QString &part);
    // The footer's height for the longest it may say at its width.
    void keepFooterRoom();
    // Whether nothing may come below the lists but with a change first: no
    // change pending, no save running, no bar and nothing in the footer but
    // the line saying a save went through.
    bool mayLendRoom() const;
    // The room kept below the lists for the bar and the footer goes to the
    // lists while nothing may come there and the lists fit above it, or a
    // save has just ended. Kept at once; lent only `now`, laid out and
    // measured, else a turn later.
    void placeRoomBelowLists(bool now);
    void lendRoom(bool lent);
    // The height of the line saying a save went through at `width` (its
    // own height without one); 0 while it is not shown.
    int savedLineHeight(int width) const;
    // Whether the pointer is over the sheet where the room kept below a
    // view `keptViewHeight` high lies: where the bar and the footer stand.
    bool pointerInKeptRoom(int keptViewHeight) const;
    void watchPointer();
    // The copied-texts note naming `which` languages, copied from `primary`.
    static QString copiedTextsNoteFor(const QString &which, const QString &primary);
    static QString copiedLanguagesCount(int count);

    LanguageSearchBar *m_searchBar;
    kit::TrackedFormContainer *m_form = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_saveStatus = nullptr;
    QLabel *m_saveStatusText = nullptr;
    bool m_showsCopiedTextsNote = false;
    QWidget *m_savedLine = nullptr;
    QLabel *m_savedLineText = nullptr;
    bool m_showsSaved = false;
    // A save of the languages was seen sending while the sheet was open.
    bool m_sawLanguagesSent = false;
    QPointer<QLabel> m_copiedTextsNote;
    // What was last asked for during the running save and not done.
    QString m_heldChange;
    QString m_searchText;
    // The active languages' locales as last shown, all of them, also those
    // the search hides.
    QStringList m_shownOrder;
    // Where the keyboard was as the sheet opened: it goes back there as the
    // sheet closes, so the user types on where they left off.
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_opener;
    // Whether the sheet was the window the user was in as it closed.
    bool m_closedWhileActive = false;
    // The view follows the rows in sight through a rebuild.
    bool m_keepsRowsInSight = false;
    bool m_stepToldElsewhere = false;
    bool m_scrollsWhole = false;
    void clearChangeMark();
    QPointer<QWidget> m_closeHolder;
    QPointer<QWidget> m_lists;
    // The area the lists scroll in.
    QPointer<QAbstractScrollArea> m_listArea;
    // Keeps the lists still under a resting pointer as they are built again.
    QPointer<kit::PointerAnchor> m_anchor;
    bool m_rebuildPending = false;
    // The lists page's own margins, without the room the anchor adds.
    QMargins m_listMargins;
    // The footer's height with the room for the longest it may say.
    int m_footerKept = 0;
    bool m_roomLent = false;
    // The lists' view as tall as it is with the room kept, as it was when lent.
    int m_keptViewHeight = 0;
    bool m_roomCheckPending = false;
    // Lists that scroll wait for the pointer to leave the room before they
    // take it.
    bool m_roomAwaitsPointer = false;
    bool m_lendsRoomAtRest = false;
    // A dialog open over the sheet (the selector, a confirmation) holds it.
    bool m_dialogOver = false;
    // The view the sheet scrolls whole in, where it does, and whether it
    // scrolled with the room kept.
    QPointer<QScrollArea> m_whole;
    bool m_keptWholeScrolls = false;
    QPointer<QWindow> m_pointerWatched;
    // Where the pointer was as the change the pending rebuild shows was asked for.
    QPoint m_pointerAtChange;
    bool m_forwardingWheel = false;
    bool m_closeOnceSaved = false;
    // Escape or Close was pressed during the running save.
    bool m_closeRefused = false;
};

} // namespace tessaro
