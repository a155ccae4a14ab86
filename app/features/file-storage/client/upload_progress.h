#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tessaro {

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
    bool isCompleted = false;
    // Stopped by the user; `error` then says so.
    bool isCancelled = false;
    // Waiting for its turn in a batch: nothing sent yet.
    bool isQueued = false;
    std::optional<QString> error;

    bool operator==(const UploadProgress &) const = default;

    // Still sending: neither completed nor ended by a failure or a cancel.
    bool isRunning() const { return !isCompleted && !error; }

    // uploaded / total, 0 when the total is below 1.
    double fraction() const { return totalBytes >= 1 ? double(uploadedBytes) / double(totalBytes) : 0.0; }
    // The fraction in whole percent, cut toward zero.
    int percent() const { return totalBytes >= 1 ? int(uploadedBytes * 100 / totalBytes) : 0; }
};

} // namespace tessaro
