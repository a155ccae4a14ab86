#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace tessaro {

// The kind of a listing entry, in the order the "Type" sort uses.
enum class FileKind { folder = 0, image, video, document, archive, audio, other };

// One entry of a bucket listing: an object, or a folder.
struct R2FileItem {
    QUuid id;
    QString key;
    QString name;
    qint64 size = 0;
    QDateTime lastModified;
    QString etag;
    bool isFolder = false;

    FileKind kind() const;
    // The symbol name shown for the entry.
    QString icon() const;

    friend bool operator==(const R2FileItem &, const R2FileItem &) = default;
};

size_t qHash(const R2FileItem &item, size_t seed = 0);

// The lowercased text after the last "." of the key's last path component;
// empty when there is none.
QString pathExtension(const QString &key);

// The last path component of a key without its one trailing "/".
QString displayName(const QString &key);

} // namespace tessaro
