#pragma once

#include <QString>

#include <stdexcept>

namespace tessaro {

// Why a set lookup or an upload of a screenshot failed. what() is the fixed English text.
class ScreenshotUploadError : public std::runtime_error {
public:
    enum class Kind {
        uploadFailed,
        screenshotSetNotFound,
        processingFailed,
        unexpectedState,
        missingFile,
        missingUploadOperations,
        checksumCalculationFailed,
        processingTimeout,
        missingServerId,
    };

    static ScreenshotUploadError uploadFailed(const QString &message);
    static ScreenshotUploadError screenshotSetNotFound(const QString &displayType);
    static ScreenshotUploadError processingFailed(const QString &message);
    static ScreenshotUploadError unexpectedState(const QString &state);
    static ScreenshotUploadError missingFile();
    static ScreenshotUploadError missingUploadOperations();
    static ScreenshotUploadError checksumCalculationFailed();
    static ScreenshotUploadError processingTimeout();
    static ScreenshotUploadError missingServerId();

    Kind kind() const { return m_kind; }
    // The message, display type or state the error carries; empty for the others.
    const QString &payload() const { return m_payload; }

private:
    ScreenshotUploadError(Kind kind, const QString &text, QString payload = {});
    Kind m_kind;
    QString m_payload;
};

// What a failure of an upload says where the words around it already say that the upload
// failed (a card's "Upload Failed", a report's "could not be uploaded"): the reason alone.
QString uploadFailureReason(const std::exception &error);

// The token-free transfer of one part failed before any HTTP reply came back.
class AssetTransferError : public std::runtime_error {
public:
    enum class Stage { any, beforeReplyOnReusedConnection };
    explicit AssetTransferError(const QString &message, Stage stage = Stage::any)
        : std::runtime_error(message.toStdString())
        , m_stage(stage)
    {
    }
    Stage stage() const { return m_stage; }

private:
    Stage m_stage;
};

// An upload failed after its reservation, and the reservation could not be removed either:
// App Store Connect still lists it in the set.
class ScreenshotReservationLeftError : public std::runtime_error {
public:
    ScreenshotReservationLeftError(const QString &reason, const QString &removalFailure)
        : std::runtime_error(QStringLiteral("%1. The reserved screenshot could not be removed from App Store Connect "
                                            "(%2) and stays in the set until it is deleted")
                                 .arg(reason, removalFailure)
                                 .toStdString())
    {
    }
};

// How a reason names the file where its card or the words before it name it already.
QString theFileSubject();
// Why `subject` (a file's quoted name, or theFileSubject()) cannot go: it cannot be read. One
// wording for the check before an upload and for the upload itself.
QString unreadableFileText(const QString &subject = theFileSubject());

// A local file that cannot be read. The text says "the file": it is told on the file's card
// and after the file's name, never alone.
class ScreenshotFileError : public std::runtime_error {
public:
    explicit ScreenshotFileError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    static ScreenshotFileError unreadable() { return ScreenshotFileError(unreadableFileText()); }
};

} // namespace tessaro
