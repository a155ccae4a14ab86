#pragma once

#include "app_screenshot.h"
#include "app_screenshots_repository.h"

#include "app_store_app.h"
#include "trackable_entity.h"
#include "tracked.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSize>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <stdexcept>

namespace tessaro {

// The entity's own refusals. what() is the fixed English text.
class AppScreenshotsError : public std::runtime_error {
public:
    enum class Kind {
        maxScreenshotsReached,
        displayTypeMismatch,
        cannotDeleteUploading,
        invalidScreenshotSet,
        // Saving the order now would leave screenshots out of the set's list.
        uploadsInProgress,
        screenshotsNotLoaded,
        // The entity's version is not in the app, or was never created there:
        // there is nothing to load from or send to, whatever the language.
        versionNotFound,
    };
    explicit AppScreenshotsError(Kind kind);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// An operation that found no version localization to work on; `code` tells which
// (1 save, 2 upload, 3 set creation), as the domain "AppScreenshots" numbers them.
class AppScreenshotsOperationError : public std::runtime_error {
public:
    AppScreenshotsOperationError(int code, const QString &text);
    static QString domain() { return QStringLiteral("AppScreenshots"); }
    int code() const { return m_code; }

private:
    int m_code;
};

// The screenshots of one version localization of an app, one display type at a time: of
// the version and store language current when the entity was made, for as long as it lives.
// Work already given to it goes there, whatever the user selects meanwhile.
// Uploads and deletions reach App Store Connect when they happen; what stays unsaved is
// the order of each display type's list and the choice of display type, and saving sends
// every order changed since the last save, also of display types switched away from.
//
// Owned through std::shared_ptr (create()); running operations keep it alive. Main thread.
class AppScreenshots final : public vantro::TrackableEntity, public std::enable_shared_from_this<AppScreenshots> {
    Q_OBJECT
public:
    static constexpr int kMaxScreenshots = 10;

    // Builds the entity and starts its first load.
    static std::shared_ptr<AppScreenshots>
    create(AppStore::AppPtr app, std::shared_ptr<AppScreenshotsRepository> repository,
           std::shared_ptr<AppStoreVersionsRepository> appStoreVersionsRepository);
    ~AppScreenshots() override;

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return tr("App Screenshots"); }
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;

    const AppStore::AppPtr &app() const { return m_app; }
    // The version and the store language whose screenshots these are (an empty version id
    // where the app had no version).
    const QString &versionId() const { return m_versionId; }
    const QString &locale() const { return m_locale; }
    const ScreenshotsByType &allScreenshotsByType() const { return m_allScreenshotsByType; }
    bool isLoadingAvailableTypes() const { return m_isLoadingAvailableTypes; }
    // The last load failed: the lists may not be what the server holds.
    bool hasLoadFailed() const { return m_loadFailed; }
    // Why the last load failed, as the screen shows it.
    const std::optional<QString> &loadFailure() const { return m_loadFailure; }
    // The version has no store texts (no version localization) in the entity's language yet:
    // there is nothing to load and nothing failed. Screenshots come once the language's
    // store texts are on App Store Connect.
    bool lacksStoreTexts() const { return m_lacksStoreTexts; }
    // What the screen and an operation refused for that reason say, naming the language.
    static QString noStoreTextsMessage(const QString &locale);

    // The display types that have a set on App Store Connect (or hold screenshots here);
    // before the first load, the defaults of the version's platform.
    QList<ScreenshotDisplayType> availableDisplayTypes() const;
    // Whether App Store Connect is known to hold a set of this display type.
    bool hasScreenshotSet(ScreenshotDisplayType type) const { return serverSets().contains(type); }
    QList<ScreenshotDisplayType> platformDisplayTypes() const;
    std::optional<ScreenshotDisplayType> preferredDisplayType() const;
    // Whether the entity's own version may be changed.
    bool isVersionEditable() const;
    QString currentStoreLocale() const;
    // The locale of the version localization whose screenshots are shown; none until known.
    std::optional<QString> shownLocale() const;
    QString appPrimaryLanguage() const;
    AppScreenshotList uploadingScreenshots() const;
    AppScreenshotList completedScreenshots() const;
    AppScreenshotList failedScreenshots() const;
    bool canAddMoreScreenshots() const;
    bool canReorder() const;

    // The per-user setting of the folder the file chooser last chose screenshots from.
    static constexpr QLatin1StringView chooserFolderKey{"screenshots_add_folder"};
    // Where the file chooser opens: the folder screenshots were last chosen from, also
    // after a restart; empty when none is known (or it is gone since).
    QString chooserFolder() const;
    // Files were chosen in `folder`: the chooser opens there next time.
    void rememberChooserFolder(const QString &folder);

    QCoro::Task<void> loadScreenshots();
    // The id of the localization of the entity's version and language; empty when the version has no
    // store texts in the language. Fails (versionNotFound) when the version itself is not there.
    QCoro::Task<QString> currentLocalizationId();
    // Adds one local image file as a pending screenshot of the current display type and
    // uploads it at once.
    QCoro::Task<void> uploadScreenshot(QUrl fileURL);
    // The same for the display type the file was chosen for, shown or not: it joins that
    // display type's list. A file whose earlier upload there failed is uploaded again in
    // its own place rather than added twice.
    QCoro::Task<void> uploadScreenshot(QUrl fileURL, ScreenshotDisplayType type);
    // Why these dropped files cannot be taken (none: they can). Checks them all before any
    // upload: local png/jpg/jpeg files of at most 10 MB, no more than 10 per display type.
    std::optional<QString> problemWithFiles(const QList<QUrl> &fileURLs) const;
    // Which of these files can become screenshots of the current display type, checked
    // file by file away from the UI thread before anything is reserved: a local PNG or JPEG
    // of at most 10 MB that decodes whole, in a pixel size the display type accepts, while
    // there is room. `refusals` names each refused file with the reason, in the given order.
    struct FileScreening {
        // The display type the files were checked against, and so the one they go to.
        ScreenshotDisplayType displayType = ScreenshotDisplayType::APP_IPHONE_67;
        QList<QUrl> accepted;
        QStringList refusals;
        // The file each refusal is about, by its place in `refusals`.
        QList<QUrl> refused;
        // The refusals of files in a pixel size the display type does not take, by their
        // place in `refusals`: the message names them on one line, with the sizes taken once.
        struct WrongSize {
            qsizetype refusal;
            QString fileName;
            QSize size;
        };
        QList<WrongSize> wrongSizes;
        // One text for all refusals (empty when there are none).
        QString message() const;
        // The refusals' lines without the heading that counts the batch.
        QStringList lines() const;
        // The files (fileKey()) each of those lines names.
        QList<QStringList> lineFiles() const;
        // What names a file across batches: its canonical path, else its address.
        static QString fileKey(const QUrl &url);
    };
    QCoro::Task<FileScreening> screenFiles(QList<QUrl> fileURLs) const;
    // Uploads a failed screenshot's file again, checked first as a file given now is: one
    // its display type would not take fails again, with why, and nothing is sent.
    QCoro::Task<void> retryUpload(AppScreenshotPtr screenshot);
    QCoro::Task<void> deleteScreenshot(AppScreenshotPtr screenshot);
    QCoro::Task<void> selectDisplayType(ScreenshotDisplayType type);
    // Shows a display type of the version's platform that has no set yet (an editable version
    // only): its first upload creates the set. Whether it was shown.
    bool showDisplayTypeWithoutSet(ScreenshotDisplayType type);
    QCoro::Task<void> createScreenshotSet(ScreenshotDisplayType type);
    QCoro::Task<void> retryFailedUploads();
    QCoro::Task<void> switchDisplayType(ScreenshotDisplayType type);
    QCoro::Task<void> restoreCachedScreenshots();

    void addScreenshot(AppScreenshotPtr screenshot);
    void removeScreenshot(const AppScreenshotPtr &screenshot);
    void replaceScreenshots(const AppScreenshotList &screenshots);
    void updateDisplayOrders();
    void validateScreenshotDimensions() const;

    // A view reports a failure of an operation it started; the screen shows it.
    void reportFailure(const QString &message);
    // A batch of files was given for its display type: the ones refused before any upload
    // are reported with that set, not another, and a later batch leaves no heading that
    // counts an earlier one.
    void reportBatch(const FileScreening &screening);

    // What did not get into one set: the files refused before any upload, and each upload
    // that failed (its own or its retry's) with why it failed the last time. Kept here, not
    // by a screen, until the user dismisses it: the user may be looking at another set,
    // section or version when it arrives. An upload that later gets in, or a card deleted,
    // leaves it; two files of one name are two entries.
    struct UploadReport {
        struct Failure {
            QString screenshotId;
            QString fileName;
            QString reason;
        };
        // The lines naming the refused files, and how many files they name.
        QStringList refusals;
        // The files each line names (fileKey()): a file given again has its newer outcome
        // in place of the line that named it.
        QList<QStringList> refusalFiles;
        qsizetype refusedFiles = 0;
        // How many files of the batch the refusals came from went ahead, while that batch
        // is the only one and the last one given; else the heading counts only the refused.
        std::optional<qsizetype> batchAdded;
        QList<Failure> failures;
        bool isEmpty() const { return refusals.isEmpty() && failures.isEmpty(); }
        QString message() const;
    };
    const QMap<ScreenshotDisplayType, UploadReport> &uploadReports() const { return m_reports; }
    void dismissReport(ScreenshotDisplayType type);

    // The store language whose version localization holds an app's screenshots.
    static QString storeLocaleOf(const AppStore::AppPtr &app);

    vantro::Tracked<AppScreenshotList> screenshots;
    vantro::Tracked<ScreenshotDisplayType> displayType;

signals:
    void allScreenshotsByTypeChanged();
    void loadingChanged();
    void operationFailed(const QString &message);
    // The report of `type` changed: it grew, lost an entry or was dismissed.
    void uploadReportChanged(ScreenshotDisplayType type);
    // A set creation ended, well or not; uploads waiting for it go on.
    void screenshotSetCreationEnded();
    // A write of a set's order ended, well or not; the next one waiting goes on.
    void orderWriteEnded();

private slots:
    void revalidateScreenshots();

private:
    AppScreenshots(AppStore::AppPtr app, std::shared_ptr<AppScreenshotsRepository> repository,
                   std::shared_ptr<AppStoreVersionsRepository> appStoreVersionsRepository);

    // The display types App Store Connect holds a set of, as the repository knows them.
    QSet<ScreenshotDisplayType> serverSets() const;
    void followSets(const QString &localizationId);
    void setLoading(bool loading);
    void failLoad(const QString &reason);
    void applyLoadedScreenshots(const ScreenshotsByType &loaded);
    void applyDisplayType(ScreenshotDisplayType type);
    void switchTo(ScreenshotDisplayType type);
    void watch(const AppScreenshotPtr &screenshot);
    QCoro::Task<void> uploadEntry(AppScreenshotPtr entry);
    // Creates the set of `type` unless App Store Connect holds it; one creation per type at a time.
    QCoro::Task<void> ensureScreenshotSet(ScreenshotDisplayType type, QString localizationId);
    void recordUploaded(const AppScreenshotPtr &entry);
    // Once the uploads of a display type have all ended, puts the new screenshots in the
    // set in the order the user has them: the set lists them in the order they were reserved.
    QCoro::Task<void> keepUploadOrder(ScreenshotDisplayType type, AppScreenshotPtr uploaded, QString localizationId);
    void forgetDeleted(const AppScreenshotPtr &entry);
    // The upload of `entry` failed for `reason`: shown on its card and in its set's report.
    void failUpload(const AppScreenshotPtr &entry, const QString &reason);
    // `entry` got in or is gone: its set's report no longer names it.
    void forgetFailure(const AppScreenshotPtr &entry);
    // Order writes go one at a time: each reads the set and replaces its list, so two at
    // once could land in either order, the older order last.
    QCoro::Task<void> waitForOrderWrites();
    void endOrderWrite();
    // The list of `type` as it stands: the one shown, or the one kept for it.
    AppScreenshotList listOf(ScreenshotDisplayType type) const;
    // Whether that list holds a screenshot whose upload is still on its way: it is reserved
    // in the set, and an order sent now would leave it out of the set's list. Asked right
    // before an order is sent, after any wait.
    bool hasUploadsRunning(ScreenshotDisplayType type) const;
    // The entity's own version as the app holds it now, and its localization in the entity's
    // language; never the version or language selected since.
    std::optional<AppStore::AppStoreVersionPtr> version() const;
    std::optional<AppStore::AppStoreVersionLocalization> ownLocalization() const;

    const QString m_entityId;
    const AppStore::AppPtr m_app;
    const QString m_versionId;
    const QString m_locale;
    const std::shared_ptr<AppScreenshotsRepository> m_repository;
    const std::shared_ptr<AppStoreVersionsRepository> m_appStoreVersionsRepository;
    ScreenshotsByType m_allScreenshotsByType;
    bool m_isLoadingAvailableTypes = false;
    bool m_loadFailed = false;
    bool m_lacksStoreTexts = false;
    std::optional<QString> m_loadFailure;
    bool m_loaded = false;
    QList<ScreenshotDisplayType> m_creatingSets;
    // Uploads completed per display type since its uploads last all ended.
    QMap<ScreenshotDisplayType, int> m_completedInRound;
    // The localization the last load read, whose sets the repository's set ids tell.
    QString m_localizationId;
    // Uploads of the current list that joined its saved value since it was last loaded or saved.
    AppScreenshotList m_recordedUploads;
    // The server's order of each other display type whose list was left with an order not
    // yet saved; m_allScreenshotsByType holds the user's order.
    ScreenshotsByType m_savedOrders;
    int m_loadsRunning = 0;
    bool m_orderWriteRunning = false;
    // An upload turning completed and joining the saved list: one step to whoever watches.
    bool m_recordingUpload = false;
    // Uploads that finished while a load ran: its answer may not list them yet.
    AppScreenshotList m_completedDuringLoad;
    QMap<ScreenshotDisplayType, UploadReport> m_reports;
    // Per screenshot id, the Retries in a row its file was refused at once.
    QHash<QString, int> m_refusedRetries;
};

} // namespace tessaro
