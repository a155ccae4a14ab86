#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace tessaro {

// Fetches app icon images once per address and keeps them for the run. Only
// http and https addresses are fetched; a fetch that fails, stalls past the
// transfer timeout or does not hold an image counts as failed, so the cards
// can fall back to the placeholder picture instead of waiting forever.
class AppIconLoader final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTransferTimeoutMs = 30000;
    static constexpr qint64 kMaximumImageBytes = 8 * 1024 * 1024;

    explicit AppIconLoader(QObject *parent = nullptr);
    ~AppIconLoader() override;

    // Whether the address may be fetched at all: http or https with a host.
    static bool isFetchable(const QUrl &url);

    enum class State { none, loading, loaded, failed };
    State state(const QUrl &url) const;
    std::optional<QPixmap> image(const QUrl &url) const;

    // Starts a fetch unless the address is already loading or done; an
    // address that may not be fetched fails at once.
    void request(const QUrl &url);

signals:
    // The fetch of `url` ended, loaded or failed.
    void finished(const QUrl &url);

private:
    void fail(const QUrl &url);

    QNetworkAccessManager *m_network;
    QHash<QUrl, QPixmap> m_images;
    QSet<QUrl> m_loading;
    QSet<QUrl> m_failed;
};

} // namespace tessaro
