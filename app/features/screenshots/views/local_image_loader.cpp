#include "local_image_loader.h"

#include <QFutureWatcher>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFuture>
#include <QImage>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace tessaro {

namespace {

struct Decoded {
    QImage image;
    bool whole = false;
};

// Runs on a pool thread: QImage, unlike QPixmap, may be made there.
Decoded decode(const QString &path, QSize size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    const bool larger = full.isValid() && (full.width() > size.width() || full.height() > size.height());
    // The reader's own scaling turns palette images (1-bit above all) into noise: those are
    // read whole and scaled once in true colour.
    const QImage::Format format = reader.imageFormat();
    const bool palette =
        format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
    if (larger && !palette)
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (palette && !image.isNull()) {
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        if (larger)
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return {image, !larger};
}

bool covers(QSize have, QSize wanted)
{
    return have.isValid() && have.width() >= wanted.width() && have.height() >= wanted.height();
}

} // namespace

LocalImageLoader::LocalImageLoader(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
{
    // A file that could not be read is looked at again when its folder changes: when it comes
    // back, or is put right, it is decoded then. Nothing runs while nothing changes.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &LocalImageLoader::folderChanged);
}

void LocalImageLoader::folderChanged(const QString &folder)
{
    QList<std::pair<QString, QSize>> again;
    bool stillWatched = false;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (!it->failed || QFileInfo(it.key()).absolutePath() != folder)
            continue;
        if (QFileInfo(it.key()).exists())
            again.append({it.key(), it->wanted});
        else
            stillWatched = true;
    }
    if (!stillWatched && again.isEmpty())
        m_watcher->removePath(folder);
    // request() decodes only a file that differs from the one that failed.
    for (const auto &[path, size] : std::as_const(again))
        request(path, size);
}

QPixmap LocalImageLoader::image(const QString &path) const
{
    return m_entries.value(path).pixmap;
}

bool LocalImageLoader::hasFailed(const QString &path) const
{
    return m_entries.value(path).failed;
}

void LocalImageLoader::request(const QString &path, QSize size)
{
    if (path.isEmpty() || size.isEmpty())
        return;
    auto found = m_entries.find(path);
    if (found == m_entries.end()) {
        found = m_entries.insert(path, Entry{});
        found->generation = ++m_generations;
    }
    Entry &entry = *found;
    if (const QFileInfo info(path); info.exists()) {
        const Stamp stamp{info.size(), info.lastModified(), info.metadataChangeTime()};
        if (entry.stamp && *entry.stamp != stamp) {
            entry = Entry{};
            entry.generation = ++m_generations;
        }
        entry.stamp = stamp;
    } else if (!entry.stamp) {
        // Missing before anything was decoded of it: a file that comes back differs from that.
        entry.stamp = Stamp{};
    }
    entry.wanted = size.expandedTo(entry.wanted);
    if (entry.failed || entry.whole || covers(entry.decodedFor, size) || covers(entry.running, size))
        return;
    entry.running = size;
    ++m_decodesStarted;
    auto promise = std::make_shared<QPromise<Decoded>>();
    QFuture<Decoded> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, size] {
        promise->addResult(decode(path, size));
        promise->finish();
    });
    // Delivered through a watcher this loader owns: once the loader is gone,
    // so is the watcher and the result is dropped. (A continuation with this
    // loader as its context asserts when the loader goes first.)
    auto *watcher = new QFutureWatcher<Decoded>(this);
    const int generation = entry.generation;
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, path, size, generation] {
        watcher->deleteLater();
        if (watcher->future().resultCount() == 0)
            return;
        const Decoded decoded = watcher->future().result();
        Entry &done = m_entries[path];
        if (done.generation != generation)
            return; // of the file that was there before
        if (done.running == size)
            done.running = QSize();
        if (decoded.image.isNull()) {
            done.failed = done.pixmap.isNull();
            if (done.failed) {
                const QString folder = QFileInfo(path).absolutePath();
                if (QDir(folder).exists() && !m_watcher->directories().contains(folder))
                    m_watcher->addPath(folder);
            }
        } else if (!covers(done.decodedFor, size)) {
            done.pixmap = QPixmap::fromImage(decoded.image);
            done.decodedFor = size;
            done.whole = decoded.whole;
        }
        emit finished(path);
    });
    watcher->setFuture(future);
}

} // namespace tessaro
