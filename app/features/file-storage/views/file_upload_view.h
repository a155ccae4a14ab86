#pragma once

#include "file_upload_section_manager.h"
#include "key_hand_over.h"
#include "name_prompt_dialog.h"
#include "r2_file_item.h"

#include <QFileDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace tessaro {

namespace kit {
class ModernDetailView;
}

class ErrorBanner;
class FileListSection;

class R2Manager;
class UploadOptionsView;
class UploadProgressRow;

// The "File Storage" screen: one folder level of the bucket at a time, with
// navigation, the file list, the upload entries and, under them, the upload
// progress. All storage work goes through the browser state it creates; a
// screen built anew starts at the bucket's root.
class FileUploadView : public QWidget {
    Q_OBJECT
public:
    explicit FileUploadView(R2Manager &sharedManager, QWidget *parent = nullptr);
    ~FileUploadView() override;

    FileUploadSectionManager &fileManager() const { return *m_fileManager; }
    QWidget *navigationCard() const { return m_navigationCard; }
    QWidget *progressCard() const { return m_progressCard; }
    QWidget *filesCard() const { return m_filesCard; }
    QWidget *uploadActionsCard() const { return m_actionsCard; }
    QList<QPushButton *> breadcrumbButtons() const;
    QPushButton *upButton() const { return m_up; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *newFolderButton() const { return m_newFolder; }
    // Failures of New Folder, shown in the navigation card beside it.
    ErrorBanner *navigationErrorBanner() const { return m_navigationError; }
    // Failures of the uploads, shown in the upload actions card.
    ErrorBanner *uploadErrorBanner() const { return m_uploadError; }
    // The files whose upload the user cancelled, apart from the failures.
    ErrorBanner *cancelledNote() const { return m_cancelledNote; }
    FileListSection *fileList() const { return m_fileList; }
    UploadOptionsView *uploadOptions() const { return m_uploadOptions; }
    QList<UploadProgressRow *> progressRows() const;
    // Stops every upload and what is left of every batch; in the progress card.
    QPushButton *stopUploadsButton() const { return m_stopUploads; }
    // The open "Create New Folder" or "Rename File" prompt, if any.
    NamePromptDialog *newFolderDialog() const { return m_newFolderDialog; }
    NamePromptDialog *renameDialog() const { return m_renameDialog; }
    QFileDialog *fileImporter() const { return m_fileImporter; }
    QFileDialog *folderImporter() const { return m_folderImporter; }
    const std::optional<R2FileItem> &selectedFileForRename() const { return m_selectedFileForRename; }

    // What the importers hand over when the user has chosen.
    void handleFilesChosen(const QStringList &paths);
    void handleFolderChosen(const QStringList &paths);

signals:
    // The user asked for the storage settings (the store is not set up).
    void settingsRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    // Before the page changes: what lies under a pointer at rest stays there.
    void holdWhatIsUnderThePointer();
    void rebuildBreadcrumb();
    void refreshProgress();
    void showNewFolderDialog();
    void showRenameDialog(const R2FileItem &item);
    // The check of a name typed for a new folder or a renamed file.
    NamePromptDialog::Check nameCheck(bool forFolder, const QString &own);
    void openFileImporter();
    void openFolderImporter();
    // Opens `dialog` in the folder the user last chose files or a folder from.
    void openWhereLastChosen(QFileDialog *dialog);
    QCoro::Task<void> confirmAndDelete(R2FileItem item);
    void refreshReport();
    bool reportHidden() const;
    void markReportSeen();
    // Records came or went: at once. A record changed its state: at most
    // every fifth of a second, so that a folder of small files lays the card
    // out a few times a second, not twice per file.
    void onProgressesChanged();
    // The focus after the ✕ of `cancelled`'s row: the nearest ✕ left, else Stop.
    void focusNearestCancel(const QUuid &cancelled);
    // One record's row, when it has one: a tick of bytes touches nothing else.
    void refreshRecord(const QUuid &record);
    // What a batch asks about a name already taken in its folder.
    FileUploadSectionManager::TakenNameAsker takenNameAsker();
    QCoro::Task<FileUploadSectionManager::TakenNameAnswer>
    askAboutTakenName(QString name, QString alternative, int othersTaken, std::shared_ptr<std::optional<QRect>> place);
    // Asks `question` (its "%1" the name) about deleting `item`; deletes it only on "Delete".
    // It answers `press`, the user's own, when what comes between has ended.
    // `contents`: a folder's objects the question counted, the ones deleted.
    void askToDelete(const R2FileItem &item, const QString &question, const kit::KeyHandOver::Press &press,
                     const QStringList &contents);
    // The action with the list's focus held for it until it ends.
    QCoro::Task<void> renameKeepingFocus(R2FileItem item, QString newName);
    QCoro::Task<void> deleteKeepingFocus(R2FileItem item, QStringList contents);

    R2Manager &m_sharedManager;
    QNetworkAccessManager *m_network;
    FileUploadSectionManager *m_fileManager;
    QWidget *m_navigationCard;
    QWidget *m_progressCard;
    QWidget *m_filesCard;
    QWidget *m_actionsCard;
    QHBoxLayout *m_breadcrumb;
    QPushButton *m_up;
    QPushButton *m_refresh;
    QPushButton *m_newFolder;
    ErrorBanner *m_navigationError;
    ErrorBanner *m_uploadError;
    ErrorBanner *m_cancelledNote;
    QVBoxLayout *m_progressRows;
    QLabel *m_moreWaiting;
    QPushButton *m_stopUploads;
    FileListSection *m_fileList;
    UploadOptionsView *m_uploadOptions;
    QPointer<NamePromptDialog> m_newFolderDialog;
    QPointer<NamePromptDialog> m_renameDialog;
    QPointer<QFileDialog> m_fileImporter;
    QPointer<QFileDialog> m_folderImporter;
    QString m_newFolderName;
    QString m_renameText;
    // The names typed for renames the store refused, by the entry's key:
    // offered again by that row's next Rename, until the folder is listed again.
    QHash<QString, QString> m_refusedRenames;
    std::optional<R2FileItem> m_selectedFileForRename;
    QString m_shownPath;
    QHash<QUuid, UploadProgressRow *> m_rowsByRecord;
    QTimer *m_progressRefresh;
    // Rows whose bytes moved since they were last drawn, drawn a frame later.
    QSet<QUuid> m_movedRecords;
    QTimer *m_moveRefresh;
    QElapsedTimer m_sinceProgressRefresh;
    qsizetype m_shownRecordCount = -1;
    kit::ModernDetailView *m_page = nullptr;
    bool m_loadedOnce = false;
    // Where the pointer was as the page was shown: until it moves from there
    // it aims at nothing on the page, which lays out as it comes.
    QPoint m_pointerAtShow;
    bool m_scrolledSinceShow = false;
};

} // namespace tessaro
