/*
 * Builds the exceptions for failed uploads and set lookups, and turns a caught one back into words
 * for people. Each static maker pairs a kind with its finished text and, where there is one, the
 * bare value as payload. uploadFailureReason later reads kind and payload to leave out the prefix
 * that the maker put in front.
 */
#include "screenshot_upload_error.h"

#include "screenshot_display_type.h"

#include <QCoreApplication>

namespace tessaro {

// The text is kept as UTF-8, which is why uploadFailureReason decodes what() with fromUtf8.
ScreenshotUploadError::ScreenshotUploadError(Kind kind, const QString &text, QString payload)
    : std::runtime_error(text.toStdString())
    , m_kind(kind)
    , m_payload(std::move(payload))
{
}

ScreenshotUploadError ScreenshotUploadError::uploadFailed(const QString &message)
{
    return {Kind::uploadFailed, QStringLiteral("Upload failed: ") + message, message};
}

ScreenshotUploadError ScreenshotUploadError::screenshotSetNotFound(const QString &displayType)
{
    // People read the message: it names the display type as the picker does
    // ("iPhone 6.7\""), not by its API code, whose underscores a label hides.
    const auto type = displaytypes::fromRawValue(displayType);
    // A code that fromRawValue does not know is shown as it came. The payload is the raw code
    // either way.
    const QString name = type ? displaytypes::displayName(*type) : displayType;
    return {Kind::screenshotSetNotFound, QStringLiteral("Screenshot set not found for display type: ") + name,
            displayType};
}

ScreenshotUploadError ScreenshotUploadError::processingFailed(const QString &message)
{
    return {Kind::processingFailed, QStringLiteral("App Store Connect processing failed: ") + message, message};
}

ScreenshotUploadError ScreenshotUploadError::unexpectedState(const QString &state)
{
    return {Kind::unexpectedState, QStringLiteral("Unexpected upload state: ") + state, state};
}

ScreenshotUploadError ScreenshotUploadError::missingFile()
{
    return {Kind::missingFile, QStringLiteral("Screenshot file not found")};
}

ScreenshotUploadError ScreenshotUploadError::missingUploadOperations()
{
    return {Kind::missingUploadOperations, QStringLiteral("Upload operations not provided by App Store Connect")};
}

ScreenshotUploadError ScreenshotUploadError::checksumCalculationFailed()
{
    return {Kind::checksumCalculationFailed, QStringLiteral("Failed to calculate file checksum")};
}

ScreenshotUploadError ScreenshotUploadError::processingTimeout()
{
    return {Kind::processingTimeout, QStringLiteral("Upload processing timed out. Please check App Store Connect.")};
}

ScreenshotUploadError ScreenshotUploadError::missingServerId()
{
    return {Kind::missingServerId, QStringLiteral("Server ID not found in response")};
}

QString theFileSubject()
{
    return QCoreApplication::translate("ScreenshotFileError", "The file");
}

QString unreadableFileText(const QString &subject)
{
    // %1 is filled in after the lookup, so a translation can put the subject where its grammar
    // needs it.
    return QCoreApplication::translate("ScreenshotFileError", "%1 cannot be read.").arg(subject);
}

QString uploadFailureReason(const std::exception &error)
{
    const auto *upload = dynamic_cast<const ScreenshotUploadError *>(&error);
    // Other exceptions and other kinds keep their whole text. The check for an empty payload also
    // guards the access to the first character below.
    if (!upload || upload->kind() != ScreenshotUploadError::Kind::uploadFailed || upload->payload().isEmpty())
        return QString::fromUtf8(error.what());
    QString reason = upload->payload();
    // With the payload "connection lost", what() reads "Upload failed: connection lost" and this
    // returns "Connection lost".
    reason[0] = reason.at(0).toUpper();
    return reason;
}

} // namespace tessaro
