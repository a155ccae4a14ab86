#pragma once

#include "file_sort_option.h"
#include "r2_file_item.h"
#include "default_r2_storage_service.h"
#include "upload_progress.h"

#include <QHash>
#include <QObject>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tessaro {

class R2Manager;

// The state and actions behind the file browser: the open folder, its
// entries, the running listing, the last error, the upload records and the
// sort order. Actions never throw: a failure ends in errorMessage() and a log
// line. Every field change emits changed().
class FileUploadSectionManager : public QObject {
    Q_OBJECT
public:
    // Where the action that failed was started, so that its error shows there.
    enum class ErrorPlace {
        files,      // the listing and the rows' own actions
        navigation, // New Folder
    };

    // A file of a batch as it was chosen: its folder (the one open then),
    // its name in that folder (a path for the files of a chosen folder) and
    // the waiting record that shows it until its turn.
    struct PlannedUpload {
        QString localPath;
        QString folder;
        QString name;
        QUuid record;
    };
    // A batch from the moment it is chosen: it goes where it was chosen for,
    // whatever folder is open when its files' turns come.
    struct Batch {
        quint64 id = 0;
        QString folder;
        QList<PlannedUpload> files;
        // The chosen folder's name; empty for chosen files.
        QString folderName;
    };
    // `unanswered`: nobody could be asked (the screen went before the
    // question could open, or closed it unanswered); never a Cancel.
    enum class TakenNameChoice { replace, keepBoth, cancel, unanswered };
    struct TakenNameAnswer {
        TakenNameChoice choice = TakenNameChoice::unanswered;
        // The same answer for the batch's other names already taken.
        bool forAll = false;
    };
    // Asks what to do with `name` (in the batch's folder), already taken;
    // `alternative` is the free name Keep Both gives it, and `othersTaken`
    // how many more of the batch's names are taken.
    using TakenNameAsker = std::function<QCoro::Task<TakenNameAnswer>(QString name, QString alternative,
                                                                      int othersTaken)>;

    explicit FileUploadSectionManager(R2Manager &sharedManager, QObject *parent = nullptr);

    const QList<R2FileItem> &files() const { return m_files; }
    // The open folder's key without a trailing "/"; empty at the bucket's root.
    const QString &currentPath() const { return m_currentPath; }
    void setCurrentPath(const QString &path);
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    ErrorPlace errorPlace() const { return m_errorPlace; }
    // The key of the entry the last error concerns (a rename or a delete the
    // store refused), empty when it concerns no one entry.
    QString errorSubject() const { return m_errorMessage ? m_errorSubject : QString(); }
    // The last listing found no usable settings for the store: the screen
    // points to the settings instead of showing an empty folder and an error.
    bool needsConfiguration() const { return m_needsConfiguration; }
    // Why the last listing of the open folder failed; nullopt once another
    // starts or when it did not fail. files() then is not what the folder holds.
    const std::optional<QString> &listingFailure() const { return m_listingFailure; }
    void clearErrorMessage();
    // Every file of the batches so far that was not uploaded, with why; kept
    // through reloads and later errors until dismissed. nullopt when none.
    std::optional<QString> uploadReport() const;
    void dismissUploadReport();
    // The files whose upload the user stopped or cancelled, told apart from failures.
    std::optional<QString> cancelledReport() const;
    void dismissCancelledReport();
    // The cancelled report names a later batch than the report of failures
    // does (or the failures name none): it is the newer of the two.
    bool cancelledReportIsNewer() const;
    const QList<UploadProgress> &uploadProgress() const;
    bool isUploading() const;
    FileSortOption sortOption() const { return m_sortOption; }
    bool isAscending() const { return m_isAscending; }
    R2Manager &sharedManager() const { return m_sharedManager; }

    // What the store's top level is called wherever it is shown.
    static QString rootName();
    // rootName() at the root, otherwise the open folder's last component.
    QString currentFolderName() const;
    // rootName(), then the components of the open path.
    QStringList pathComponents() const;
    // The path of breadcrumb position `index` (0 is the root).
    QString pathForComponent(int index) const;

    // Lists the open folder, every page of it, once the stored settings are
    // loaded. A listing started later wins: an earlier one that ends
    // afterwards changes nothing.
    QCoro::Task<void> loadFiles();
    QCoro::Task<void> navigateUp();
    QCoro::Task<void> openFolder(R2FileItem folder);
    // The chosen files, each with its waiting record from now on, for the open folder.
    Batch queueFiles(const QStringList &localPaths);
    // Every file under a chosen folder, under the folder's name in the open folder.
    Batch queueFolder(const QString &localPath);
    // Checks the batch's names in its folder, asks `ask` about each one
    // taken (a file nobody answered for, an empty asker too, is not sent:
    // nothing is ever replaced unasked), then hands the batch to the storage service, which
    // sends it and keeps its outcome. Reloads afterwards when the batch's
    // folder is open.
    QCoro::Task<void> uploadBatch(Batch batch, TakenNameAsker ask);
    // Stops every upload and batch, running or waiting.
    void stopUploads();
    // `name` in `folder` with the first free number added ("clip 2.mov");
    // nullopt when the store could not say which is free. Names in
    // `alsoTaken` count as taken too (files of the same batch). Its checks
    // end with `record` when that upload is stopped.
    QCoro::Task<std::optional<QString>> freeName(QString folder, QString name, QStringList alsoTaken = {},
                                                 QUuid record = {});
    void cancelUpload(const QUuid &record);
    QCoro::Task<void> createFolder(QString name);
    // Whether renaming `key` to `newName` leaves it as it is (no name, or
    // its own): renameFile() then sends nothing.
    bool renameChangesNothing(const QString &key, const QString &newName) const;
    // Renames the file at `key` to `newName` in its folder, then reloads.
    // Whether anything is renamed is decided here alone: an empty or
    // unchanged name sends nothing. The key the entry has once it ends: the
    // new one when the store renamed it, `key` otherwise.
    QCoro::Task<QString> renameFile(QString key, QString newName);
    QCoro::Task<void> deleteFile(QString key);
    // Every object under a folder entry at any depth, its own marker left out;
    // nullopt (with errorMessage set) when they could not be listed.
    QCoro::Task<std::optional<QStringList>> folderContents(QString folderKey);
    // Deletes `contents`, what folderContents() found and the user was asked
    // about, and the folder's marker, then reloads. Anything found under the
    // folder that was not among them stays, with the folder, and is told.
    QCoro::Task<void> deleteFolder(QString folderKey, QStringList contents);
    // Whether deleting `item` takes the open folder with it: a store has no
    // folders, only names under a prefix, so a folder without a marker of
    // its own is gone once its last entry is.
    bool deletingEmptiesFolder(const R2FileItem &item) const;

    // What the store is still doing to the entry at `key` (a rename or a
    // delete), from the moment it is sent until it and the listing after it
    // have ended; nullopt while nothing is.
    enum class EntryAction { renaming, deleting };
    std::optional<EntryAction> actionOn(const QString &key) const;

    // True while an action runs.
    bool isBusy() const { return m_running > 0; }
    // For the screen that owns the manager and goes away: actions already
    // started run to their end, and the manager is deleted once none is left.
    void releaseWhenIdle();
    bool compareFiles(const R2FileItem &first, const R2FileItem &second) const;
    // files() in display order (a stable sort with compareFiles).
    QList<R2FileItem> sortedFiles() const;
    void setSortOption(FileSortOption option);

signals:
    void changed();

private:
    std::optional<QString> report(bool cancelled) const;
    class Running;
    class ActingOn;
    QString childKey(const QString &name) const;
    // The key `key` has once renamed to `newName`, in the same folder.
    QString renamedKey(const QString &key, const QString &newName) const;
    void fail(const QString &message, const QString &logLine, ErrorPlace place = ErrorPlace::files,
              const QString &subject = {});
    struct NameCheck;
    // The HEAD of each file's key, a few at a time.
    QCoro::Task<QList<NameCheck>> checkNames(QList<DefaultR2StorageService::BatchFile> files);
    QString keyIn(const QString &folder, const QString &name) const;
    // After a delete in `folder`: up to the nearest folder that still exists.
    QCoro::Task<void> leaveGoneFolder(QString folder);
    // A batch for the open folder, each file with its waiting record from now on.
    Batch queue(QList<PlannedUpload> files, const QString &folderName);

    R2Manager &m_sharedManager;
    QList<R2FileItem> m_files;
    QString m_currentPath;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    ErrorPlace m_errorPlace = ErrorPlace::files;
    QString m_errorSubject;
    // Why the last freeName() could not answer.
    QString m_lastCheckFailure;
    bool m_needsConfiguration = false;
    std::optional<QString> m_listingFailure;
    // The last listing of a folder found the folder's own marker object.
    bool m_folderMarked = false;
    FileSortOption m_sortOption = FileSortOption::name;
    bool m_isAscending = true;
    quint64 m_generation = 0;
    int m_running = 0;
    bool m_released = false;
    QHash<QString, EntryAction> m_actions;
};

} // namespace tessaro
