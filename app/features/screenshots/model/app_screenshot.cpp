/*
 * Holds the state of one App Store screenshot and the texts, image checks and delivery lookups
 * that go with it. An upload runs from pending through uploading to completed or failed, and a
 * retry puts a failed one back to pending. The guarded methods such as startUpload and
 * markCompleted test the current state first and ignore calls that don't fit; the plain setters
 * they go through test nothing and signal on each call. The server's own delivery state is kept
 * apart from the upload state, so one can be completed while the other is still processing or has
 * failed.
 */
#include "app_screenshot.h"

#include <QStringList>

#include <cmath>

namespace tessaro {

QString displayName(ScreenshotUploadState state)
{
    switch (state) {
    case ScreenshotUploadState::pending: return QStringLiteral("Pending");
    case ScreenshotUploadState::uploading: return QStringLiteral("Uploading");
    case ScreenshotUploadState::completed: return QStringLiteral("Completed");
    case ScreenshotUploadState::failed: return QStringLiteral("Failed");
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // when a new enumerator lacks a case.
    return {};
}

QString displayName(ImageOrientation orientation)
{
    switch (orientation) {
    case ImageOrientation::portrait: return QStringLiteral("Portrait");
    case ImageOrientation::landscape: return QStringLiteral("Landscape");
    case ImageOrientation::square: return QStringLiteral("Square");
    }
    return {};
}

namespace deliverystates {

namespace {
struct Row {
    DeliveryState state;
    const char *raw;
    const char *name;
};
// rawValue and displayName index this table by the enum's integer value, so the rows must stay in
// enumerator order, with none left out. fromRawValue searches it and doesn't depend on the order.
constexpr Row kRows[] = {
    {DeliveryState::awaiting, "AWAITING_UPLOAD", "Awaiting Upload"},
    {DeliveryState::uploading, "UPLOADING", "Uploading"},
    {DeliveryState::processing, "PROCESSING", "Processing"},
    {DeliveryState::complete, "COMPLETE", "Complete"},
    {DeliveryState::failed, "FAILED", "Failed"},
};
} // namespace

QString rawValue(DeliveryState state)
{
    return QString::fromLatin1(kRows[int(state)].raw);
}

std::optional<DeliveryState> fromRawValue(const QString &value)
{
    // The match is exact and case-sensitive: "COMPLETE" is found, while "complete" or a state the
    // table lacks gives nullopt, which the caller has to handle.
    for (const Row &row : kRows)
        if (value == QLatin1String(row.raw))
            return row.state;
    return std::nullopt;
}

QString displayName(DeliveryState state)
{
    return QString::fromLatin1(kRows[int(state)].name);
}

} // namespace deliverystates

QString AssetError::displayMessage() const
{
    // Built once, on the first call. A code listed here wins over the server's description, which
    // is shown only for unknown codes; if that is empty too, a general text stands in.
    static const QList<QPair<QString, QString>> texts{
        {QStringLiteral("IMAGE_INCORRECT_DIMENSIONS"),
         QStringLiteral("Image dimensions don't match App Store requirements")},
        {QStringLiteral("IMAGE_TOO_LARGE"), QStringLiteral("Image file size exceeds 10MB limit")},
        {QStringLiteral("IMAGE_UNSUPPORTED_FORMAT"), QStringLiteral("Image format must be PNG or JPEG")},
        {QStringLiteral("IMAGE_CORRUPTED"), QStringLiteral("Image file is corrupted or invalid")},
        {QStringLiteral("IMAGE_TOO_SMALL"), QStringLiteral("Image resolution is too low")},
        {QStringLiteral("IMAGE_CONTAINS_TEXT"), QStringLiteral("Screenshot contains too much text overlay")},
        {QStringLiteral("IMAGE_BLURRY"), QStringLiteral("Image quality is too low or blurry")},
        {QStringLiteral("UPLOAD_COMPLETE"), QStringLiteral("Upload completed successfully")},
        {QStringLiteral("FAILED"), QStringLiteral("Screenshot validation failed")},
    };
    for (const auto &[known, text] : texts)
        if (code == known)
            return text;
    return description.isEmpty() ? QStringLiteral("Screenshot validation error") : description;
}

namespace {

QString sizeText(PixelSize size)
{
    return QStringLiteral("%1\u00d7%2").arg(size.width).arg(size.height);
}

} // namespace

// The message is stored as UTF-8, so the multiplication sign in a size takes more than one byte in
// what(). The kind and sizes are kept as well, so callers needn't parse the text.
ScreenshotValidationError::ScreenshotValidationError(Kind kind, const QString &text, QList<PixelSize> expected,
                                                     PixelSize actual)
    : std::runtime_error(text.toStdString())
    , m_kind(kind)
    , m_expected(std::move(expected))
    , m_actual(actual)
{
}

ScreenshotValidationError ScreenshotValidationError::missingImageAsset()
{
    return {Kind::missingImageAsset, QStringLiteral("Screenshot is missing image asset information"), {}, {}};
}

ScreenshotValidationError ScreenshotValidationError::invalidDimensions(QList<PixelSize> expected, PixelSize actual)
{
    // The sizes are turned into text before expected is moved into the result. An actual 100×200
    // against 1290×2796 and 1284×2778 ends in "100×200. Expected: 1290×2796, 1284×2778".
    QStringList sizes;
    for (const PixelSize &size : expected)
        sizes.append(sizeText(size));
    return {Kind::invalidDimensions,
            QStringLiteral("Invalid screenshot dimensions %1. Expected: %2").arg(sizeText(actual), sizes.join(u", ")),
            std::move(expected), actual};
}

AppScreenshot::AppScreenshot(QString id, QString fileName, std::optional<QUrl> fileURL,
                             ScreenshotDisplayType displayType, ScreenshotUploadState uploadState)
    : m_id(std::move(id))
    , m_fileName(std::move(fileName))
    , m_fileURL(std::move(fileURL))
    , m_displayType(displayType)
    , m_uploadState(uploadState)
{
}

// For a screenshot the server already has: it starts as completed, and its id doubles as the
// server id. The id is copied into m_id and then moved into m_serverId, so m_id must be declared
// first, because members are initialised in declaration order.
AppScreenshot::AppScreenshot(QString id, QString fileName, ScreenshotDisplayType displayType,
                             std::optional<QString> assetToken, std::optional<ScreenshotImageAsset> imageAsset,
                             std::optional<qint64> fileSize, qint64 displayOrder,
                             std::optional<AssetDeliveryState> assetDeliveryState)
    : m_id(id)
    , m_fileName(std::move(fileName))
    , m_displayType(displayType)
    , m_uploadState(ScreenshotUploadState::completed)
    , m_serverId(std::move(id))
    , m_assetToken(std::move(assetToken))
    , m_imageAsset(std::move(imageAsset))
    , m_fileSize(fileSize)
    , m_displayOrder(displayOrder)
    , m_assetDeliveryState(std::move(assetDeliveryState))
{
}

// Any state is accepted here, even the current one, and both signals still fire. The order of
// allowed steps is kept by the methods below.
void AppScreenshot::setUploadState(ScreenshotUploadState state)
{
    m_uploadState = state;
    emit uploadStateChanged();
    emit changed();
}

void AppScreenshot::setUploadProgress(double progress)
{
    m_uploadProgress = progress;
    emit changed();
}

void AppScreenshot::setUploadError(const std::optional<QString> &error)
{
    m_uploadError = error;
    emit changed();
}

void AppScreenshot::setServerId(const std::optional<QString> &id)
{
    m_serverId = id;
    emit changed();
}

void AppScreenshot::setAssetToken(const std::optional<QString> &token)
{
    m_assetToken = token;
    emit changed();
}

void AppScreenshot::setImageAsset(const std::optional<ScreenshotImageAsset> &asset)
{
    m_imageAsset = asset;
    emit changed();
}

void AppScreenshot::setFileSize(const std::optional<qint64> &size)
{
    m_fileSize = size;
    emit changed();
}

void AppScreenshot::setDisplayOrder(qint64 order)
{
    m_displayOrder = order;
    emit changed();
}

void AppScreenshot::setAssetDeliveryState(const std::optional<AssetDeliveryState> &state)
{
    m_assetDeliveryState = state;
    emit changed();
}

void AppScreenshot::startUpload()
{
    if (m_uploadState != ScreenshotUploadState::pending)
        return;
    setUploadState(ScreenshotUploadState::uploading);
    setUploadProgress(0);
    setUploadError(std::nullopt);
}

void AppScreenshot::updateProgress(double fraction)
{
    // Drops reports that arrive after the upload has ended, so they can't alter a finished or
    // failed screenshot. While uploading, 1.7 is stored as 1, -0.2 as 0 and 0.4 as it is.
    if (m_uploadState != ScreenshotUploadState::uploading)
        return;
    // A NaN fails both comparisons and ends at 1, like an overshoot.
    const double limited = !(fraction <= 1.0) ? 1.0 : fraction;
    setUploadProgress(limited < 0.0 ? 0.0 : limited);
}

void AppScreenshot::markCompleted(const QString &serverId, const std::optional<QString> &assetToken,
                                  const std::optional<ScreenshotImageAsset> &imageAsset)
{
    if (m_uploadState != ScreenshotUploadState::uploading)
        return;
    // The server's values go in before the state changes, so a directly connected slot on
    // uploadStateChanged already finds them.
    setServerId(serverId);
    setAssetToken(assetToken);
    setImageAsset(imageAsset);
    setUploadState(ScreenshotUploadState::completed);
    setUploadProgress(1);
}

void AppScreenshot::markFailed(const QString &error)
{
    if (m_uploadState != ScreenshotUploadState::uploading)
        return;
    setUploadState(ScreenshotUploadState::failed);
    setUploadError(error);
}

void AppScreenshot::markRefused(const QString &error)
{
    if (m_uploadState != ScreenshotUploadState::uploading)
        return;
    // Set before the state change, so slots that run on its signals already see the refusal.
    // markFailed leaves this flag alone.
    m_refused = true;
    setUploadState(ScreenshotUploadState::failed);
    setUploadError(error);
}

void AppScreenshot::allowRetryAgain()
{
    if (!m_refused || !isFailed())
        return;
    // The state stays failed, so no setter runs and both signals are sent by hand to make
    // listeners look again.
    m_refused = false;
    emit uploadStateChanged();
    emit changed();
}

void AppScreenshot::resetForRetry()
{
    if (!canRetry())
        return;
    // Goes back to pending, not straight to uploading: startUpload accepts nothing else and must
    // be called next.
    setUploadState(ScreenshotUploadState::pending);
    setUploadProgress(0);
    setUploadError(std::nullopt);
}

bool AppScreenshot::hasDeliveryError() const
{
    // Without a delivery state from the server this is false, as is isProcessing.
    return m_assetDeliveryState && m_assetDeliveryState->state == DeliveryState::failed;
}

bool AppScreenshot::isProcessing() const
{
    return m_assetDeliveryState && (m_assetDeliveryState->state == DeliveryState::processing ||
                                    m_assetDeliveryState->state == DeliveryState::uploading);
}

std::optional<AssetError> AppScreenshot::firstDeliveryError() const
{
    // Looks at the error list alone, whatever the delivery state is.
    if (!m_assetDeliveryState || m_assetDeliveryState->errors.isEmpty())
        return std::nullopt;
    return m_assetDeliveryState->errors.first();
}

std::optional<QString> AppScreenshot::thumbnailURL() const
{
    if (!m_imageAsset)
        return std::nullopt;
    QString url = m_imageAsset->templateUrl;
    // Fills the placeholders of the server's template, so "{w}x{h}.{f}" becomes "300x400.jpg". The
    // box is the same for every orientation.
    url.replace(QStringLiteral("{w}"), QStringLiteral("300"));
    url.replace(QStringLiteral("{h}"), QStringLiteral("400"));
    url.replace(QStringLiteral("{f}"), QStringLiteral("jpg"));
    return url;
}

ImageOrientation AppScreenshot::orientation() const
{
    if (!m_imageAsset)
        return ImageOrientation::portrait;
    if (m_imageAsset->width > m_imageAsset->height)
        return ImageOrientation::landscape;
    if (m_imageAsset->width < m_imageAsset->height)
        return ImageOrientation::portrait;
    return ImageOrientation::square;
}

double AppScreenshot::aspectRatio() const
{
    if (!m_imageAsset)
        return 16.0 / 9.0;
    // The casts keep the fraction: 1290 by 2796 gives about 0.461.
    return double(m_imageAsset->width) / double(m_imageAsset->height);
}

int AppScreenshot::columnSpan() const
{
    // Only an image wider than tall takes two columns; square, portrait and missing images take
    // one.
    return m_imageAsset && m_imageAsset->width > m_imageAsset->height ? 2 : 1;
}

void AppScreenshot::validateImageAsset() const
{
    if (!m_imageAsset)
        throw ScreenshotValidationError::missingImageAsset();
    const QList<PixelSize> accepted = displaytypes::acceptedSizes(m_displayType);
    // A display type with no listed sizes accepts any image. Otherwise width and height must both
    // equal a listed pair, so being one pixel off throws.
    if (accepted.isEmpty())
        return;
    const PixelSize actual{m_imageAsset->width, m_imageAsset->height};
    if (!accepted.contains(actual))
        throw ScreenshotValidationError::invalidDimensions(accepted, actual);
}

bool AppScreenshot::operator==(const AppScreenshot &other) const
{
    // Assets are compared by template URL alone, so a difference in width or height doesn't count,
    // and two missing assets are equal. The delivery state and the refusal flag aren't compared
    // either.
    const auto templateOf = [](const std::optional<ScreenshotImageAsset> &asset) {
        return asset ? std::optional<QString>(asset->templateUrl) : std::nullopt;
    };
    return m_id == other.m_id && m_fileName == other.m_fileName && m_fileURL == other.m_fileURL &&
           m_displayType == other.m_displayType && m_uploadState == other.m_uploadState &&
           m_uploadProgress == other.m_uploadProgress && m_uploadError == other.m_uploadError &&
           m_serverId == other.m_serverId && m_assetToken == other.m_assetToken &&
           templateOf(m_imageAsset) == templateOf(other.m_imageAsset) && m_fileSize == other.m_fileSize &&
           m_sourceFileChecksum == other.m_sourceFileChecksum && m_displayOrder == other.m_displayOrder;
}

} // namespace tessaro
