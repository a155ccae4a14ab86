#pragma once

#include "r2_file_item.h"

#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QNetworkAccessManager;

namespace tessaro {

// The 44-point tile at the start of a file row: a folder symbol, an image
// loaded from the store's public address, a play badge, or the entry's icon.
namespace motion {
class LoopMotion;
}

class FileThumbnailView : public QWidget {
    Q_OBJECT
public:
    enum class Tile { folder, image, video, file };

    // `network` loads image thumbnails, each once its tile is first painted;
    // it must outlive the tile.
    FileThumbnailView(const R2FileItem &item, const QString &endpoint, QNetworkAccessManager *network,
                      QWidget *parent = nullptr);

    Tile tile() const { return m_tile; }
    std::optional<QUrl> thumbnailUrl() const { return m_url; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // Whether the picture is still on its way (the tile shows a spinner).
    bool isLoading() const;

    // The public address of an image: the endpoint with the store's API domain
    // swapped for its public domain, and the key as the path. None when the
    // result is not a URL.
    static std::optional<QUrl> thumbnailAddress(const QString &endpoint, const QString &key);
    static Tile tileFor(const R2FileItem &item, const QString &endpoint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();

    R2FileItem m_item;
    Tile m_tile;
    std::optional<QUrl> m_url;
    QPixmap m_picture;
    // Until the load starts.
    // The storage service owns it and may go first.
    QPointer<QNetworkAccessManager> m_network;
    motion::LoopMotion *m_loading = nullptr;
};

} // namespace tessaro
