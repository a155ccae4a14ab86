#pragma once

#include "r2_request.h"
#include "r2_storage_service.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <array>
#include <coroutine>
#include <functional>
#include <memory>
#include <set>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace tessaro {

// The store client over HTTP(S): one request per step, each signed with AWS
// Signature V4, listings read by R2XMLParser. Lives on the main thread; its
// operations run as coroutines there, so the upload records change in order.
class DefaultR2StorageService final : public QObject, public R2StorageService {
    Q_OBJECT
public:
    struct ObjectHead {
        QByteArray etag;
        // The tag of the upload that wrote the object; empty when it has none.
        QByteArray uploadTag;
        bool operator==(const ObjectHead &) const = default;
    };

    explicit DefaultR2StorageService(QObject *parent = nullptr);
    ~DefaultR2StorageService() override;

    std::optional<R2Configuration> configuration() const { return m_configuration; }
    // How long a request may go without any answer before it fails (60 s).
    void setTransferTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    void setConfiguration(std::optional<R2Configuration> configuration);
    // The settings were removed: nothing more is sent with them. Every
    // upload and batch stops now, its record saying why, and every later
    // request fails as not configured.
    void removeConfiguration();

    QCoro::Task<R2ListingResult> listFiles(std::optional<QString> prefix,
                                           std::optional<QString> continuationToken) override;
    // Every key under `prefix` at any depth, all pages followed; the folder
    // deletion counts and removes these.
    QCoro::Task<QStringList> listAllKeys(QString prefix);
    // Streams the file from disk (never held in memory whole). Fails with
    // R2UploadCancelled when cancelUpload() stopped it, at once; what the
    // broken transfer left is then cleared away behind it (clearUpAfter()),
    // so that a cancelled upload leaves the store as it found it.
    QCoro::Task<R2OperationResult> uploadFile(QString localPath, QString key) override;
    // Records for the files of a batch that wait for their turn, shown from
    // the moment the batch is chosen, one change for all of them; runBatch()
    // sends them.
    QList<QUuid> queueUploads(const QList<QPair<QString, qint64>> &files);
    // Ends a waiting record that will not be sent because it cannot be:
    // its name is refused or its check failed. Failed, with `reason`.
    void failQueued(const QUuid &record, const QString &reason);
    // Stops the running or waiting upload of that record; nothing happens once it ended.
    void cancelUpload(const QUuid &record);
    // Stops every upload, running or waiting, every batch at the file it is
    // on, and every request made for them (name checks too), at once.
    void stopUploads();
    bool hasRunningUploads() const;
    // Clears the rows of uploads that have ended (completed, failed or
    // cancelled) from the card; running ones stay. The record of a file the
    // report names stays with it, its row cleared.
    void clearFinishedUploads();

    // A file of a batch as it was chosen: what is sent, where it goes, and
    // how the report names it. Nothing of it is read again from a screen.
    struct BatchFile {
        QString localPath;
        QString key;
        QUuid record;
        // The batch's folder (no trailing "/") and the file's name in it.
        QString folder;
        QString name;
        // What the key held when its name was checked, when it was.
        bool headKnown = false;
        std::optional<ObjectHead> head;
        // Its place among the files of its batch as they were chosen, those
        // not sent too: the report names them in that order.
        int order = 0;
    };
    // A new batch: its files are reported together, newest batch first.
    quint64 beginBatch() { return ++m_batches; }
    // Sends the files one after another into their records; a file whose
    // record ended before its turn is not sent. Every file not uploaded is
    // named in the report as it ends. Returns how many were uploaded.
    QCoro::Task<int> runBatch(quint64 batch, QList<BatchFile> files);

    // A file of a batch that was not uploaded, and why: what its record
    // carries, with the record's id.
    struct NotUploaded : UploadProgress::NotUploaded {
        QUuid record;
    };
    // Every file not uploaded since the report was last dismissed, the
    // newest batch first: read from the records, which are the one list of
    // the uploads; a record cleared from the card stays while it is named
    // here. A file that is uploaded later leaves it; a file is named once,
    // with its last reason.
    QList<NotUploaded> notUploaded() const;
    // Names the file of `record` in the report, as `file` says.
    void reportNotUploaded(const QUuid &record, const UploadProgress::NotUploaded &file);
    // Takes the cancelled files out of the report, or the others.
    void dismissNotUploaded(bool cancelled);
    // Files named in the report since the user last saw it: worked out from
    // the report, so a file named again or uploaded later counts as it stands.
    int unseenNotUploaded() const;
    void markNotUploadedSeen();

    // The files under `localPath` at any depth, as listed (sortAsListed()), symbolic links left out.
    static QStringList filesUnder(const QString &localPath);
    QCoro::Task<R2OperationResult> createFolder(QString name, QString parentPath) override;
    QCoro::Task<R2OperationResult> renameFile(QString oldKey, QString newKey) override;
    QCoro::Task<R2OperationResult> deleteFile(QString key) override;
    struct FolderDeletion {
        int deleted = 0;
        // Keys found under the folder once the asked ones had gone: none of
        // them was asked about, so they and the folder's marker stay.
        QStringList added;
    };
    // Deletes `contents`, the objects under `folderKey` (ending in "/") the
    // user was asked about, then its marker unless anything else is under it
    // by then. Stops at the first failure.
    QCoro::Task<FolderDeletion> deleteFolder(QString folderKey, QStringList contents);
    QCoro::Task<bool> testConnection(R2Configuration configuration) override;
    // Stops the connection test that runs: it fails with R2RequestStopped.
    void stopConnectionTest();
    // The same test, saying why it failed: nullopt when the store answered
    // with success, else the store's own reason where it gave one.
    QCoro::Task<std::optional<QString>> connectionProblem(R2Configuration configuration);
    // The records the card shows rows for: those not cleared.
    QList<UploadProgress> uploadProgresses() const override;
    // Every record, those cleared too, and one record by its id (nullptr once dropped).
    const QList<UploadProgress> &records() const { return m_uploadProgresses; }
    const UploadProgress *record(const QUuid &id) const;

    // How a record is shown in the upload card: a file never sent (waiting,
    // or ended before any byte went), one sent and not stored (sending, or
    // ended after bytes went), or one stored.
    enum class RecordRow { unsent, sent, completed };
    static RecordRow rowOf(const UploadProgress &record);
    // The counts of the records with a row and their positions in records() by row, kept as
    // each record changes: a change costs the same in a batch of ten files
    // or of thousands, and nothing goes through every record to show one.
    struct Tally {
        std::array<qsizetype, kUploadStateCount> states{};
        // The same counts for the unsent records alone.
        std::array<qsizetype, kUploadStateCount> unsentStates{};
        std::set<qsizetype> unsent;
        std::set<qsizetype> sent;
        std::set<qsizetype> completed;

        qsizetype count(UploadState state) const { return states.at(std::size_t(state)); }
        qsizetype unsentCount(UploadState state) const { return unsentStates.at(std::size_t(state)); }
        qsizetype running() const { return count(UploadState::waiting) + count(UploadState::sending); }
        // Records with a row in the card.
        qsizetype rows() const
        {
            return qsizetype(unsent.size()) + qsizetype(sent.size()) + qsizetype(completed.size());
        }
    };
    const Tally &tally() const { return m_tally; }

    QCoro::Task<void> copyObject(QString sourceKey, QString destinationKey);
    // HEAD of the key: true on 200, false on 404; anything else fails.
    QCoro::Task<bool> objectExists(QString key);
    // The key's object as a HEAD shows it, nullopt when there is no such
    // object. Made for `record`, it ends when that upload is stopped.
    QCoro::Task<std::optional<ObjectHead>> objectHead(QString key, QUuid record = {});
    R2ListingResult parseListResponse(const QByteArray &body) const;

    // Before the application quits: stops every upload and every request in
    // flight and sends no more, so that every operation ends and nothing is
    // left waiting for an answer. idle() fires once none runs.
    void stopEverything();
    // No request in flight and no upload running.
    bool isIdle() const;
    // Every service of the process, for the window that closes.
    static QList<DefaultR2StorageService *> instances();

signals:
    // Records came, went, or one changed its state.
    void uploadProgressesChanged();
    // One record changed, if only its bytes sent.
    void uploadRecordChanged(const QUuid &record);
    void notUploadedChanged();
    void configurationChanged();
    void idle();

private:
    struct Response {
        int status = 0;
        QByteArray body;
        QByteArray etag;
        QByteArray uploadTag;
    };
    using ProgressFn = std::function<void(qint64 sent, qint64 total)>;

    R2Configuration requireConfiguration() const;
    // Parses the object URL (with optional encoded query) or throws invalidEndpoint.
    static QUrl makeUrl(const R2Configuration &configuration, const QString &key, const QString &encodedQuery = {});
    // `bodyDevice`, when given, is sent instead of the request's body, read
    // from as the transfer goes; `upload` registers the reply for cancelUpload().
    // `clearingUp` registers the reply as part of the clean-up after that
    // record ended, which a later Stop or removal of the settings breaks off.
    QCoro::Task<Response> send(R2Request request, ProgressFn progress = {}, QIODevice *bodyDevice = nullptr,
                               QUuid upload = {}, QUuid clearingUp = {});
    QCoro::Task<std::optional<ObjectHead>> headOf(QString key, QUuid record, QUuid clearingUp);
    QCoro::Task<R2OperationResult> deleteKey(QString key, QUuid clearingUp);
    // `head`: what the key held, when a check just looked (nullptr: look now).
    QCoro::Task<R2OperationResult> upload(QString localPath, QString key, QUuid queued,
                                          std::optional<std::optional<ObjectHead>> head = std::nullopt);
    // Clears away what the broken transfer of `record` left under `key`,
    // as its own coroutine: nobody waits for it, the batch that sent it
    // goes on at once, and a Stop, a removal of the settings or quitting
    // breaks it off. `writesAtStart` is the write of the key it sent (0:
    // none went, and nothing is looked for).
    QCoro::Task<void> clearUpAfter(QString key, QUuid record, QByteArray uploadTag, std::optional<ObjectHead> before,
                                   bool knownBefore, quint64 writesAtStart);
    class UploadActivity;
    // Counts the caller as a running upload until the result goes; idle() follows its end.
    UploadActivity uploadActivity();
    // Waits for `reply`, kept in flight meanwhile; fails when no HTTP answer came.
    QCoro::Task<void> awaitReply(QNetworkReply *reply);
    void emitIdleIfSo();

    // The one place a record is made: in `state`, one change for all of them.
    QList<QUuid> addRecords(const QList<QPair<QString, qint64>> &files, UploadState state);
    void updateRecord(const QUuid &id, const std::function<void(UploadProgress &)> &change);

    QNetworkAccessManager *m_network;
    std::optional<R2Configuration> m_configuration;
    QList<UploadProgress> m_uploadProgresses;
    QHash<QUuid, qsizetype> m_recordIndex;
    QHash<QUuid, QPointer<QNetworkReply>> m_runningUploads;
    // The record each file named in the report is named by, by
    // fileInReport(): one entry per file, found without a search.
    QHash<QString, QUuid> m_reported;
    static QString fileInReport(const QString &localPath, const QString &folder);
    // Takes `record` out of the report. True when its row was cleared before:
    // nothing names it any longer, and the caller drops it with dropRecords().
    bool unreport(const QUuid &record);
    // Drops `records` from the list. Their followers move up, so the index is
    // built again: called only when a record goes, once for all that go.
    void dropRecords(const QSet<QUuid> &records);
    void markSeen();
    quint64 m_batches = 0;
    QSet<QNetworkReply *> m_inFlight;
    QUuid m_connectionTestId;
    std::shared_ptr<int> m_uploadsRunning = std::make_shared<int>(0);
    // Ends `record` in `state` and breaks off every request made for it.
    void endUpload(const QUuid &record, UploadState state);
    // Ends `record` in `state` if it still runs, false if it had ended.
    // `reason`, when given, says what other than the user stopped it.
    bool markEnded(const QUuid &record, UploadState state, const std::optional<QString> &reason);
    // Breaks off the request in flight for `record`, if any.
    void breakOff(const QUuid &record);
    // The clean-up of each ended upload that runs, by record: its request
    // in flight, and whether it was broken off (it looks no more then).
    struct ClearingUp {
        QPointer<QNetworkReply> reply;
        bool brokenOff = false;
        // Resumed when its pause before the next look ends.
        std::coroutine_handle<> pausing;
    };
    // The pause of the clean-up of `record` before its next look: it ends at
    // its time, or at once (wakeClearingUp()) when the clean-up is broken
    // off or the service goes, so that no clean-up is left waiting on a
    // timer after the service.
    struct ClearingUpPause {
        DefaultR2StorageService *service;
        QUuid record;
        int milliseconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const noexcept {}
    };
    void wakeClearingUp(const QUuid &record);
    // Breaks off every clean-up in `records` that still runs.
    void breakOffClearingUps(const QList<QUuid> &records);
    QHash<QUuid, ClearingUp> m_clearingUps;
    // Stops every running record, `reason` saying why when not the user.
    void stopRunning(const std::optional<QString> &reason);
    void removeFromReport(const QString &localPath, const QString &folder);
    // The files of the batches that run, by record, until each is uploaded
    // or named in the report: a file is named the moment its record ends
    // by Stop, not once its batch comes to it.
    struct InBatch {
        quint64 batch = 0;
        BatchFile file;
    };
    QHash<QUuid, InBatch> m_inBatches;
    // Names the file of `record` in the report as its record ended, if a
    // batch holds it and it was not named yet; one cancelled on its own row is not.
    void reportEnded(const QUuid &record);
    void rebuildRecordIndex();
    // Counts the record at `position` in (`sign` 1) or out (-1) of m_tally.
    void tallyRecord(qsizetype position, int sign);
    Tally m_tally;
    int m_timeoutMs = 60000;
    bool m_refusing = false;
    // Writes started per key, so that a cancelled upload's clean-up can tell
    // that the key has since been written again.
    QHash<QString, quint64> m_keyWrites;
    // Keys whose cancelled upload is being cleared away right now: a later
    // write of the key waits for that to end rather than race the removal.
    QHash<QString, int> m_clearing;
};

} // namespace tessaro
