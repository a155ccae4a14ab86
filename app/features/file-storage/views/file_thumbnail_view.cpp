/*
 * Draws the small square tile that opens a file row and, for images, fetches the picture shown in
 * it. The constructor settles the tile's kind once, and only an image tile given a network keeps
 * an address and a network pointer. That pointer doubles as the mark of a load not yet started:
 * the first paint sees it and calls load(), which clears it, so one request goes out at most. The
 * reply's handler then stores the picture and asks for a repaint, and painting picks between
 * picture, spinner and fallback symbol from what is there.
 */
#include "file_thumbnail_view.h"

#include "kit_style.h"
#include "motion.h"
#include "object_names.h"
#include "store_domains.h"
#include "symbols.h"
#include "theme.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <utility>

namespace tessaro {

namespace {

constexpr int kTile = 44;

// The comparison is exact, case included: an extension matches only in the lower-case form the
// lists below use.
bool isOneOf(const QString &extension, std::initializer_list<const char16_t *> list)
{
    for (const char16_t *candidate : list) {
        if (extension == QStringView(candidate))
            return true;
    }
    return false;
}

// A listed format may still have no decoder in this Qt installation; load() then keeps no picture
// and the tile shows the photo symbol.
bool isThumbnailImage(const QString &extension)
{
    return isOneOf(extension, {u"jpg", u"jpeg", u"png", u"gif", u"bmp", u"tiff", u"webp", u"heic", u"heif"});
}

bool isVideoTile(const QString &extension)
{
    return isOneOf(extension, {u"mp4", u"mov", u"avi", u"mkv", u"webm"});
}

} // namespace

std::optional<QUrl> FileThumbnailView::thumbnailAddress(const QString &endpoint, const QString &key)
{
    // A "." or ".." segment would be resolved away and fetch some other address.
    if (hasDotSegment(key))
        return std::nullopt;
    QString text = endpoint.trimmed();
    text.replace(QLatin1String(storedomains::kStoreAPIDomainSuffix),
                 QLatin1String(storedomains::kStorePublicDomainSuffix));
    // Strict parsing rejects a malformed endpoint instead of repairing it. One without a scheme,
    // such as "example.com/files", parses as a bare path, so scheme and host are checked as well.
    QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    // The key goes below any path the endpoint has: "/base" and "a/b.png" give "/base/a/b.png",
    // and an empty path becomes "/" first.
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    // The key is plain text, not an encoded path: a "%20" in a name is those three characters and
    // is sent as "%2520".
    url.setPath(path + key, QUrl::DecodedMode);
    return url;
}

FileThumbnailView::Tile FileThumbnailView::tileFor(const R2FileItem &item, const QString &endpoint)
{
    // Tested before the extension, so a folder with a name like "x.png" stays a folder. An image
    // without a usable address falls through to the plain file tile.
    if (item.isFolder)
        return Tile::folder;
    const QString extension = pathExtension(item.key);
    if (isThumbnailImage(extension) && thumbnailAddress(endpoint, item.key))
        return Tile::image;
    if (isVideoTile(extension))
        return Tile::video;
    return Tile::file;
}

FileThumbnailView::FileThumbnailView(const R2FileItem &item, const QString &endpoint, QNetworkAccessManager *network,
                                     QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_tile(tileFor(item, endpoint))
{
    setObjectName(QStringLiteral("thumbnail"));
    setFixedSize(kTile, kTile);
    if (m_tile != Tile::image || !network)
        return;
    // Holds a value here, since tileFor() answers image only when the same call gave an address;
    // load() relies on that.
    m_url = thumbnailAddress(endpoint, item.key);
    m_network = network;
    // A small turning arc while the picture loads; it rests once the load
    // ends either way, and while the tile is out of sight.
    m_loading = motion::spin(this, std::chrono::milliseconds(1000));
}

void FileThumbnailView::load()
{
    QNetworkAccessManager *network = m_network;
    m_network = nullptr;
    m_loading->setActive(true);
    QNetworkRequest request(*m_url);
    request.setTransferTimeout(30000);
    QNetworkReply *reply = network->get(request);
    QPointer<FileThumbnailView> self(this);
    // The reply is the context, not the tile, so the handler runs and frees the reply even when
    // the tile is gone.
    connect(reply, &QNetworkReply::finished, reply, [self, reply] {
        reply->deleteLater();
        if (!self)
            return;
        // Stopped before the checks below, so a failed or undecodable load ends on the photo
        // symbol.
        self->m_loading->setActive(false);
        self->update();
        if (reply->error() != QNetworkReply::NoError)
            return;
        QImage image;
        if (!image.loadFromData(reply->readAll()))
            return;
        const qreal ratio = self->devicePixelRatioF();
        const QSize target = QSize(kTile, kTile) * ratio;
        // Fills the square and crops the overhang evenly: at ratio 2 the target is 88 by 88, a 200
        // by 100 image becomes 176 by 88, and 44 columns go from each side.
        QImage filled = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        filled = filled.copy((filled.width() - target.width()) / 2, (filled.height() - target.height()) / 2,
                             target.width(), target.height());
        self->m_picture = QPixmap::fromImage(filled);
        self->m_picture.setDevicePixelRatio(ratio);
        self->update();
    });
    // The tile may go before its load ends; the reply then ends unheard.
    connect(this, &QObject::destroyed, reply, &QNetworkReply::abort);
}

bool FileThumbnailView::isLoading() const
{
    return m_loading && m_loading->isActive();
}

void FileThumbnailView::paintEvent(QPaintEvent *)
{
    // Asked for only once the tile is first painted, which a list scrolled
    // elsewhere never does: a long folder of pictures built at once sends
    // a request for what comes into view, not one per row.
    if (m_network)
        load();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const auto symbol = [&](const QString &name, const QColor &color, int size) {
        const QPixmap pixmap = Symbols::pixmap(name, QSize(size, size), color, devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - size) / 2.0, (height() - size) / 2.0), pixmap);
    };
    switch (m_tile) {
    case Tile::folder: symbol(QStringLiteral("folder.fill"), theme::color(ColorRole::Blue), 26); break;
    case Tile::image:
        if (!m_picture.isNull()) {
            QPainterPath clip;
            clip.addRoundedRect(box, 6, 6);
            painter.setClipPath(clip);
            painter.drawPixmap(rect(), m_picture);
            // The clip ends before the outline is drawn, or it would cut off the outline's outer
            // half.
            painter.setClipping(false);
            kit::paintPanel(painter, box, 6, Qt::transparent, kit::quaternaryFill(1.0));
        } else if (isLoading()) {
            kit::paintPanel(painter, box, 6, kit::quaternaryFill(1.0), Qt::transparent);
            const QRectF arc(width() / 2.0 - 7, height() / 2.0 - 7, 14, 14);
            painter.setPen(QPen(theme::color(ColorRole::SecondaryText), 2, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arcs in sixteenths of a degree, counter-clockwise: the minus sign turns a
            // growing angle clockwise, and 270 degrees leave a quarter open.
            painter.drawArc(arc, int(-m_loading->angle() * 16), 270 * 16);
        } else {
            // A picture the public address does not serve: a turning arc
            // would claim a load that is no longer happening.
            kit::paintPanel(painter, box, 6, kit::quaternaryFill(1.0), Qt::transparent);
            symbol(QStringLiteral("photo"), theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.6), 18);
        }
        break;
    case Tile::video: {
        const QColor purple = theme::color(ColorRole::Purple);
        kit::paintPanel(painter, box, 6, theme::withOpacity(purple, 0.2), theme::withOpacity(purple, 0.3));
        symbol(QStringLiteral("play.circle.fill"), purple, 22);
        break;
    }
    case Tile::file:
        kit::paintPanel(painter, box, 6, theme::withOpacity(theme::color(ColorRole::SecondaryText), 0.2),
                        Qt::transparent);
        symbol(m_item.icon(), theme::color(ColorRole::SecondaryText), 22);
        break;
    }
}

} // namespace tessaro
