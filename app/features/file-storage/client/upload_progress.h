#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace tessaro {

// Where an upload stands. Its end is decided once, by what ended it, and kept:
// no view works it out again from counters.
enum class UploadState {
    waiting,   // its batch has not come to it yet: nothing sent
    sending,   // its name is checked or its bytes are on the way
    completed, // stored
    failed,    // the store, the file or its name refused it; `error` says why
    cancelled, // the user cancelled this one file
    stopped,   // the user stopped every upload
};
// How many states there are, for arrays indexed by one: counted from the
// last state, so a state added to the enum goes before `stopped` or is named
// here instead.
inline constexpr std::size_t kUploadStateCount = std::size_t(UploadState::stopped) + 1;

// One upload as the storage service tracks it. The id stays the same for the
// record's whole life: updates find their record by it, never by file name,
// so two uploads of files with the same name keep apart.
struct UploadProgress {
    QUuid id;
    QString fileName;
    // Where the file goes in the bucket: two files of the same name in
    // different folders of a batch are told apart by it.
    QString key;
    qint64 totalBytes = 0;
    qint64 uploadedBytes = 0;
    UploadState state = UploadState::sending;
    // Why it failed; set only in the failed state.
    std::optional<QString> error;
    // The same without the "Upload failed" it may start with, for the report
    // of files not uploaded, which says that already. A stopped upload has
    // one only when something other than the user's Stop stopped it.
    std::optional<QString> reason;

    // What the report of files not uploaded says of this one, from when it
    // is named there until it is dismissed or the file is uploaded later.
    struct NotUploaded {
        quint64 batch = 0;
        int order = 0;
        QString localPath;
        QString folder;
        QString name;
        QString reason;
        // How it ended: what the user ended (Stop, or the file's own Cancel)
        // is no failure and is told apart from the files that failed.
        UploadState outcome = UploadState::failed;
        // Named since the user last saw the report.
        bool unseen = false;
        // Stopped by the user's Stop and nothing else: `reason` is then
        // stoppedReason(). Told by kind, so the report never has to match
        // the wording, whatever language it is in.
        bool plainStop = false;

        bool operator==(const NotUploaded &) const = default;
        // Ended on the user's word, by Stop or by its own Cancel.
        bool isCancelled() const { return outcome == UploadState::cancelled || outcome == UploadState::stopped; }
    };
    std::optional<NotUploaded> notUploaded;
    // Its row was cleared from the card; the record stays while the report names it.
    bool cleared = false;

    bool operator==(const UploadProgress &) const = default;

    // What an upload stopped by the user's Stop alone says: one wording
    // for its row and for the report.
    static QString stoppedReason() { return QCoreApplication::translate("UploadProgress", "Stopped"); }

    // Still to end: waiting or sending.
    bool isRunning() const { return state == UploadState::waiting || state == UploadState::sending; }
    bool isQueued() const { return state == UploadState::waiting; }
    bool isCompleted() const { return state == UploadState::completed; }
    // Ended on the user's word, by Stop or by its own Cancel.
    bool isCancelled() const { return state == UploadState::cancelled || state == UploadState::stopped; }
    bool isFailed() const { return state == UploadState::failed; }

    // uploaded / total, 0 when the total is below 1.
    double fraction() const { return totalBytes >= 1 ? double(uploadedBytes) / double(totalBytes) : 0.0; }
    // The fraction in whole percent, cut toward zero.
    int percent() const { return totalBytes >= 1 ? int(uploadedBytes * 100 / totalBytes) : 0; }
};

} // namespace tessaro
