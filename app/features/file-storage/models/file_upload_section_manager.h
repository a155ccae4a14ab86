#pragma once

#include "file_sort_option.h"
#include "r2_file_item.h"
#include "upload_progress.h"

#include <QObject>

#include <QCoroTask>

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

    // A file of a batch, under the name it goes to, with the waiting record
    // that shows it until its turn.
    struct PlannedUpload {
        QString localPath;
        QString name;
        QUuid record;
    };

    explicit FileUploadSectionManager(R2Manager &sharedManager, QObject *parent = nullptr);

    const QList<R2FileItem> &files() const { return m_files; }
    // The open folder's key without a trailing "/"; empty at the bucket's root.
    const QString &currentPath() const { return m_currentPath; }
    void setCurrentPath(const QString &path);
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    ErrorPlace errorPlace() const { return m_errorPlace; }
    // The last listing found no usable settings for the store: the screen
    // points to the settings instead of showing an empty folder and an error.
    bool needsConfiguration() const { return m_needsConfiguration; }
    void clearErrorMessage();
    // Every file of the batches so far that was not uploaded, with why; kept
    // through reloads and later errors until dismissed. nullopt when none.
    std::optional<QString> uploadReport() const;
    void dismissUploadReport();
    // Names files not uploaded (name, reason) in the report.
    void reportNotUploaded(const QList<QPair<QString, QString>> &files);
    const QList<UploadProgress> &uploadProgress() const { return m_uploadProgress; }
    bool isUploading() const { return m_isUploading; }
    FileSortOption sortOption() const { return m_sortOption; }
    bool isAscending() const { return m_isAscending; }
    R2Manager &sharedManager() const { return m_sharedManager; }

    // "Root" at the root, otherwise the open folder's last component.
    QString currentFolderName() const;
    // "Root", then the components of the open path.
    QStringList pathComponents() const;
    // The path of breadcrumb position `index` (0 is the root).
    QString pathForComponent(int index) const;

    // Lists the open folder, every page of it, once the stored settings are
    // loaded. A listing started later wins: an earlier one that ends
    // afterwards changes nothing.
    QCoro::Task<void> loadFiles();
    QCoro::Task<void> navigateUp();
    QCoro::Task<void> openFolder(R2FileItem folder);
    QCoro::Task<void> uploadFile(QString localPath);
    // Uploads the file under `name` in the open folder.
    QCoro::Task<void> uploadFileAs(QString localPath, QString name);
    // The files one after another, then the upload records, then a reload.
    QCoro::Task<void> uploadFiles(QStringList localPaths);
    // The same, each file under its planned name and into its waiting
    // record. Files of the batch that were left out before it started come
    // as (name, reason) pairs in `notUploaded`; every file not uploaded is
    // named in the report.
    QCoro::Task<void> uploadFilesAs(QList<PlannedUpload> plan, QList<QPair<QString, QString>> notUploaded = {});
    // A waiting record for a file of a batch, shown at once; `name` is its
    // name in the open folder.
    QUuid queueUpload(const QString &name, qint64 totalBytes);
    // Ends a waiting record that will not be sent.
    void dropQueued(const QUuid &record, const QString &reason);
    // Stops every upload and batch, running or waiting.
    void stopUploads();
    // Changes with every stopUploads(): a batch that sees it change sends no more.
    quint64 uploadStops() const;
    // Whether the open folder holds an object of that name; nullopt (with
    // errorMessage set) when the store could not say.
    QCoro::Task<std::optional<bool>> isNameTaken(QString name);
    // Why the last isNameTaken() or freeName() could not answer.
    const QString &lastCheckFailure() const { return m_lastCheckFailure; }
    // `name` with the first free number added ("clip 2.mov"); nullopt (with
    // errorMessage set) when the store could not say which is free.
    // Names in `alsoTaken` count as taken too (files of the same batch).
    QCoro::Task<std::optional<QString>> freeName(QString name, QStringList alsoTaken = {});
    void cancelUpload(const QUuid &record);
    QCoro::Task<void> uploadFolder(QString localPath);
    QCoro::Task<void> createFolder(QString name);
    QCoro::Task<void> renameFile(QString key, QString newName);
    QCoro::Task<void> deleteFile(QString key);
    // Every object under a folder entry at any depth, its own marker left out;
    // nullopt (with errorMessage set) when they could not be listed.
    QCoro::Task<std::optional<QStringList>> folderContents(QString folderKey);
    // Deletes the folder's contents and its marker, then reloads.
    QCoro::Task<void> deleteFolder(QString folderKey);

    void refreshUploadProgress();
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
    class Running;
    QString childKey(const QString &name) const;
    void fail(const QString &message, const QString &logLine, ErrorPlace place = ErrorPlace::files);
    // The upload of one file; its failure's reason, nullopt when it was
    // uploaded or cancelled.
    // `stops`: uploadStops() when the batch began, to tell a Stop from a row's Cancel.
    QCoro::Task<std::optional<QString>> uploadOne(QString localPath, QString name, QUuid record, quint64 stops);

    R2Manager &m_sharedManager;
    QList<R2FileItem> m_files;
    QString m_currentPath;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    QList<QPair<QString, QString>> m_notUploaded;
    ErrorPlace m_errorPlace = ErrorPlace::files;
    QString m_lastCheckFailure;
    bool m_needsConfiguration = false;
    QList<UploadProgress> m_uploadProgress;
    bool m_isUploading = false;
    FileSortOption m_sortOption = FileSortOption::name;
    bool m_isAscending = true;
    quint64 m_generation = 0;
    int m_running = 0;
    bool m_released = false;
};

} // namespace tessaro
