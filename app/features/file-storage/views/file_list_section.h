#pragma once

#include "r2_file_item.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QScrollArea;
class QToolButton;
class QLayout;

namespace tessaro {

class ErrorBanner;
class WrappingText;
class FileRowView;
class FileUploadSectionManager;

// The content of the "Files & Folders" card: the sort bar, the sorted list of
// the open folder (rows built in batches as the list scrolls), the loading,
// empty and not-configured states, and the banner with the browser's last
// error where no row of the list tells it.
class FileListSection : public QWidget {
    Q_OBJECT
public:
    FileListSection(FileUploadSectionManager &manager, QNetworkAccessManager *network, QWidget *parent = nullptr);

    QWidget *sortBar() const { return m_sortBar; }
    QToolButton *sortMenuButton() const { return m_sortButton; }
    QWidget *loadingRow() const { return m_loading; }
    QScrollArea *list() const { return m_scroll; }
    QWidget *emptyState() const { return m_empty; }
    // Shown in place of the list, the empty state and the banner while the
    // store has no usable settings.
    QWidget *notConfiguredState() const { return m_notConfigured; }
    QPushButton *openSettingsButton() const { return m_openSettings; }
    ErrorBanner *errorBanner() const { return m_banner; }
    WrappingText *errorText() const { return m_errorText; }
    QPushButton *dismissButton() const { return m_dismiss; }
    // The rows built so far, in display order.
    QList<FileRowView *> rows() const;

    // The menu button's text for the option and direction in force.
    static QString sortLabel(const FileUploadSectionManager &manager);

    // The focus waits in the list while an action on `item` runs (a rename
    // or a delete), whatever else the list shows meanwhile, until
    // actionEnded() with the number it returns (0 when `item` has no row).
    int keepFocusAt(const R2FileItem &item, bool forRename = false);
    // The action ended (its listing shown, or its failure), its entry now
    // under `key`: the focus goes to that entry's row (to its Rename button
    // after a rename), or to the row that came in its place once it is gone
    // (to its Delete button). Nothing when another action holds the focus
    // since `action` began.
    void actionEnded(int action, const QString &key);

    // What the list shows for the open folder: the one answer its body and
    // the card's count read. A failed listing is told as a failure, never as
    // an empty folder; a first listing is told as under way, with no count.
    enum class State { notConfigured, firstListing, failed, empty, files };
    State state() const;

    // Whether the folder shown is being listed for the first time, told in
    // the list in place of its rows; false while it is listed again (its
    // rows stay until the new listing ends) and while nothing is listed.
    bool isFirstListing() const;

    // Lets the section take the height of what it shows again, after rows
    // went: the user scrolled the page or the window changed.
    void releaseHeldHeight();
    QSize minimumSizeHint() const override;

signals:
    void openRequested(const R2FileItem &item);
    void renameRequested(const R2FileItem &item);
    void deleteRequested(const R2FileItem &item);
    void settingsRequested();
    // The listing failed and the user asked for it again.
    void retryRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refresh();
    // The height the banner takes with the spacing under it; 0 while it is hidden.
    int bannerRoom() const;
    // The empty view's room around its folder, for it `shown` now.
    void fitEmptyState(bool shown);
    // Holds the focus of a row that goes, unless the list stays shown and
    // the focused row is kept.
    void holdFocusOfGoingRows(bool rowsGo, bool listShown);
    // How many rows are built at once when the rows of the place shown are built again.
    int rowsBuiltAgain() const;
    bool keepsRow(const FileRowView *row) const;
    void giveBackFocus();
    void focusBeforeList();
    // Scrolls the list to the focus a rebuild moved, by the kit's rule for
    // what comes later than a key: a pointer resting on the list is waited
    // for to move or leave, or for the next key.
    void bringFocusIntoSight();
    void scrollToFocus();
    // The store, bucket and folder the list shows.
    QString folderPlace() const;
    // The same for `path` in the store and bucket shown.
    QString placeOf(const QString &path) const;
    // For `path`, the folder the held focus was in and gone since: the row
    // after where the child of the folder shown that led to it stood, else
    // the last row; null when `path` does not lie under the folder shown.
    FileRowView *rowBesideGone(const QString &path) const;
    // folderPlace() and the order the rows are in.
    QString listedPlace() const;
    void rebuildRows();
    void appendRows(int count);
    // A batch more of the rows Backtab from below passed, each turn until
    // the last is built, which then takes the focus.
    void buildTowardLastRow();
    void fitListHeight();
    // Puts the rows `added` in the window's focus chain, after `previous`.
    void chainFocus(const QList<FileRowView *> &added, QWidget *previous);
    void retire(FileRowView *row);
    // The name of what a pointer aims at on `key`'s row, the same for every
    // row built for that entry.
    QString aimFor(const QString &key);
    void refreshSortButton();
    // The row says what the store is still doing to its entry.
    void showUnderway(FileRowView *row) const;

    FileUploadSectionManager &m_manager;
    QNetworkAccessManager *m_network;
    QWidget *m_sortBar;
    QToolButton *m_sortButton;
    QWidget *m_loading;
    QScrollArea *m_scroll;
    QWidget *m_rowsHost;
    QLayout *m_rowsLayout;
    QWidget *m_empty;
    QWidget *m_notConfigured;
    QPushButton *m_openSettings;
    ErrorBanner *m_banner;
    WrappingText *m_errorText;
    QPushButton *m_dismiss;
    QList<R2FileItem> m_displayed;
    int m_built = 0;
    // Backtab from below came while rows were left to build: they are built
    // over the next turns, and the focus waits in the list for the last one.
    bool m_buildingToLastRow = false;
    // Tab (+1) and Backtab (-1) pressed meanwhile, for once it has come.
    int m_movesWhileBuilding = 0;
    // While the rows are built again: the rows shown before, by key.
    QHash<QString, FileRowView *> m_reusable;
    // The height kept under the banner since rows of the place shown went; 0 when none is.
    int m_heldHeight = 0;
    // The banner's room in the height the section was last given: the banner
    // may have come or gone since, before the layout that follows.
    int m_bannerRoomInHeight = 0;
    QString m_shownSignature;
    // The folder and store of the last listing that ended; empty before one,
    // and once a failed listing left no rows of it to show.
    QString m_lastListedFolder;
    bool m_listing = false;
    // The focus was on the failure's Try Again as the listing started again:
    // it waits in the list for how that listing ends.
    bool m_focusAtRetry = false;
    // The listedPlace() the rows were built for.
    QString m_shownPlace;
    // Their folderPlace() and folder: a folder opened is current before its rows come.
    QString m_rowsPlace;
    QString m_rowsPath;
    int m_shownValue = 0;
    // Where the list was before the same rows were built anew, until its range reaches it.
    int m_placeToTakeBack = -1;
    // A row, or a row's button, that had the focus when its row went (a
    // delete, a reload): its place in the list and which stop of the row it
    // was, for the row that comes there. -1 when nothing waits.
    int m_refocusRow = -1;
    // The key of that row's entry, first the one it has after a rename.
    QStringList m_refocusKeys;
    // The folderPlace() and the folder it was held in.
    QString m_refocusPlace;
    QString m_refocusPath;
    enum class RowStop { row, open, rename, remove };
    RowStop m_refocusStop = RowStop::row;
    // The focus waits for the end of an action, not for a listing.
    bool m_refocusForAction = false;
    // The name each entry shown has for a pointer aiming at its row, by key:
    // it stays with the entry through its rows built anew and its renames.
    QHash<QString, QString> m_aims;
    quint64 m_lastAim = 0;
    // A rename's action, for the entry it renames: its key and aim then.
    struct Renaming {
        QString key;
        QString aim;
    };
    QHash<int, Renaming> m_renamings;
    // The number of the action the focus waits for; 0 when none.
    int m_focusAction = 0;
    int m_lastFocusAction = 0;
};

} // namespace tessaro
