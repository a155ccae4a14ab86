#pragma once

#include "screenshot_display_type.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tessaro {

enum class ScreenshotUploadState { pending, uploading, completed, failed };
QString displayName(ScreenshotUploadState state);

// The processed image of an uploaded screenshot; `templateUrl` holds "{w}", "{h}" and "{f}".
struct ScreenshotImageAsset {
    QString templateUrl;
    qint64 width = 0;
    qint64 height = 0;
};

enum class DeliveryState { awaiting, uploading, processing, complete, failed };
namespace deliverystates {
QString rawValue(DeliveryState state);
// Exact, case-sensitive; any other text gives none.
std::optional<DeliveryState> fromRawValue(const QString &value);
QString displayName(DeliveryState state);
} // namespace deliverystates

struct AssetError {
    QString code;
    QString description;
    // The service's code in words for the user.
    QString displayMessage() const;
};

struct AssetDeliveryState {
    DeliveryState state = DeliveryState::awaiting;
    QList<AssetError> errors;
    std::optional<QStringList> warnings;
};

enum class ImageOrientation { portrait, landscape, square };
QString displayName(ImageOrientation orientation);

// An image asset whose size App Store Connect does not take for its display type.
class ScreenshotValidationError : public std::runtime_error {
public:
    enum class Kind { invalidDimensions, missingImageAsset };

    static ScreenshotValidationError missingImageAsset();
    static ScreenshotValidationError invalidDimensions(QList<PixelSize> expected, PixelSize actual);

    Kind kind() const { return m_kind; }
    const QList<PixelSize> &expected() const { return m_expected; }
    PixelSize actual() const { return m_actual; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    ScreenshotValidationError(Kind kind, const QString &text, QList<PixelSize> expected, PixelSize actual);
    Kind m_kind;
    QList<PixelSize> m_expected;
    PixelSize m_actual;
};

// One screenshot of one display type: a local image file on its way to App Store Connect
// or one that is already there. Shared by reference between the entity and the views;
// written on the main thread only. Every write emits changed(), also of an equal value.
class AppScreenshot final : public QObject {
    Q_OBJECT
public:
    // A local file (or a sample): every other field starts at its default.
    AppScreenshot(QString id, QString fileName, std::optional<QUrl> fileURL, ScreenshotDisplayType displayType,
                  ScreenshotUploadState uploadState = ScreenshotUploadState::pending);
    // One that exists on the server: the id is also the server id; state completed.
    AppScreenshot(QString id, QString fileName, ScreenshotDisplayType displayType, std::optional<QString> assetToken,
                  std::optional<ScreenshotImageAsset> imageAsset, std::optional<qint64> fileSize, qint64 displayOrder,
                  std::optional<AssetDeliveryState> assetDeliveryState);

    const QString &id() const { return m_id; }
    const QString &fileName() const { return m_fileName; }
    const std::optional<QUrl> &fileURL() const { return m_fileURL; }
    ScreenshotDisplayType displayType() const { return m_displayType; }

    ScreenshotUploadState uploadState() const { return m_uploadState; }
    void setUploadState(ScreenshotUploadState state);
    double uploadProgress() const { return m_uploadProgress; }
    void setUploadProgress(double progress);
    const std::optional<QString> &uploadError() const { return m_uploadError; }
    void setUploadError(const std::optional<QString> &error);
    const std::optional<QString> &serverId() const { return m_serverId; }
    void setServerId(const std::optional<QString> &id);
    const std::optional<QString> &assetToken() const { return m_assetToken; }
    void setAssetToken(const std::optional<QString> &token);
    const std::optional<ScreenshotImageAsset> &imageAsset() const { return m_imageAsset; }
    void setImageAsset(const std::optional<ScreenshotImageAsset> &asset);
    const std::optional<qint64> &fileSize() const { return m_fileSize; }
    void setFileSize(const std::optional<qint64> &size);
    const std::optional<QString> &sourceFileChecksum() const { return m_sourceFileChecksum; }
    void setSourceFileChecksum(const std::optional<QString> &checksum) { m_sourceFileChecksum = checksum; }
    qint64 displayOrder() const { return m_displayOrder; }
    void setDisplayOrder(qint64 order);
    const std::optional<AssetDeliveryState> &assetDeliveryState() const { return m_assetDeliveryState; }
    void setAssetDeliveryState(const std::optional<AssetDeliveryState> &state);

    // Transitions; a call in any other state than the one named changes nothing.
    void startUpload();                   // pending -> uploading
    void updateProgress(double fraction); // uploading: clamped to 0...1
    void markCompleted(const QString &serverId, const std::optional<QString> &assetToken,
                       const std::optional<ScreenshotImageAsset> &imageAsset); // uploading -> completed
    void markFailed(const QString &error);                                     // uploading -> failed
    // uploading -> failed for good: trying the same file again could only fail again.
    void markRefused(const QString &error);
    // failed for good -> failed: what stood in its way is gone, and its Retry is offered again.
    void allowRetryAgain();
    void resetForRetry();                                                      // failed with a local file -> pending

    bool isUploading() const { return m_uploadState == ScreenshotUploadState::uploading; }
    bool isCompleted() const { return m_uploadState == ScreenshotUploadState::completed; }
    bool isFailed() const { return m_uploadState == ScreenshotUploadState::failed; }
    bool canRetry() const { return isFailed() && m_fileURL.has_value() && !m_refused; }
    bool canDelete() const { return !isUploading(); }
    bool hasDeliveryError() const;
    bool isProcessing() const;
    std::optional<AssetError> firstDeliveryError() const;
    std::optional<QString> thumbnailURL() const;
    ImageOrientation orientation() const;
    double aspectRatio() const;
    int columnSpan() const;
    // Throws ScreenshotValidationError.
    void validateImageAsset() const;

    // Equal over everything but the delivery state; the image asset by its template only.
    bool operator==(const AppScreenshot &other) const;

signals:
    void changed();
    void uploadStateChanged();

private:
    const QString m_id;
    const QString m_fileName;
    const std::optional<QUrl> m_fileURL;
    const ScreenshotDisplayType m_displayType;
    ScreenshotUploadState m_uploadState = ScreenshotUploadState::pending;
    double m_uploadProgress = 0;
    std::optional<QString> m_uploadError;
    bool m_refused = false;
    std::optional<QString> m_serverId;
    std::optional<QString> m_assetToken;
    std::optional<ScreenshotImageAsset> m_imageAsset;
    std::optional<qint64> m_fileSize;
    std::optional<QString> m_sourceFileChecksum;
    qint64 m_displayOrder = 0;
    std::optional<AssetDeliveryState> m_assetDeliveryState;
};

using AppScreenshotPtr = std::shared_ptr<AppScreenshot>;
using AppScreenshotList = QList<AppScreenshotPtr>;

} // namespace tessaro
