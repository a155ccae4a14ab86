#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <optional>

class QFileSystemWatcher;

namespace tessaro {

// Decodes local image files off the UI thread, scaled down to the size asked for, and keeps
// what it decoded: the cards of one grid share a loader, so neither a relayout nor a card
// built again decodes a file a second time. A file replaced on disk since (another size or
// time of change) is decoded anew; one gone keeps what was decoded of it. One that could not
// be read (missing, or not an image) is decoded again once its folder says it changed.
// Results arrive on the loader's thread.
class LocalImageLoader final : public QObject {
    Q_OBJECT
public:
    explicit LocalImageLoader(QObject *parent = nullptr);

    // The largest image of `path` decoded so far; null while none is ready.
    QPixmap image(const QString &path) const;
    bool hasFailed(const QString &path) const;
    // Starts a decode at `size` (at most the file's own size) unless one that covers it is
    // done or running. Cheap to call again.
    void request(const QString &path, QSize size);
    // How many decodes were started in all.
    int decodesStarted() const { return m_decodesStarted; }

signals:
    void finished(const QString &path);

private:
    void folderChanged(const QString &folder);

    // What tells one file at a path from another put there since.
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const Stamp &) const = default;
    };
    struct Entry {
        std::optional<Stamp> stamp;
        // Which decodes count for this entry: one started before the file was replaced does not.
        int generation = 0;
        QPixmap pixmap;
        QSize decodedFor;
        QSize running;
        // The largest size asked for, decoded again at that size when the file comes back.
        QSize wanted;
        bool whole = false; // decoded at the file's own size: nothing larger exists
        bool failed = false;
    };
    QHash<QString, Entry> m_entries;
    int m_decodesStarted = 0;
    int m_generations = 0;
    QFileSystemWatcher *m_watcher;
};

} // namespace tessaro
