#include "r2_file_item.h"

#include <QHashFunctions>

#include <array>

namespace tessaro {

namespace {

bool isOneOf(const QString &extension, std::initializer_list<const char16_t *> list)
{
    for (const char16_t *candidate : list) {
        if (extension == QStringView(candidate))
            return true;
    }
    return false;
}

} // namespace

QString pathExtension(const QString &key)
{
    QStringView path(key);
    while (path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView last = slash < 0 ? path : path.mid(slash + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    return last.mid(dot + 1).toString().toLower();
}

QString displayName(const QString &key)
{
    QStringView path(key);
    if (path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    return (slash < 0 ? path : path.mid(slash + 1)).toString();
}

FileKind R2FileItem::kind() const
{
    if (isFolder)
        return FileKind::folder;
    const QString ext = pathExtension(key);
    if (isOneOf(ext, {u"jpg", u"jpeg", u"png", u"gif", u"bmp", u"tiff", u"webp", u"heic", u"heif"}))
        return FileKind::image;
    if (isOneOf(ext, {u"mp4", u"mov", u"avi", u"mkv", u"webm", u"m4v", u"3gp"}))
        return FileKind::video;
    if (isOneOf(ext,
                {u"pdf", u"doc", u"docx", u"txt", u"rtf", u"pages", u"odt", u"xls", u"xlsx", u"ppt", u"pptx", u"csv"}))
        return FileKind::document;
    if (isOneOf(ext, {u"zip", u"rar", u"7z", u"tar", u"gz", u"bz2", u"xz", u"dmg", u"pkg"}))
        return FileKind::archive;
    if (isOneOf(ext, {u"mp3", u"wav", u"aac", u"flac", u"m4a", u"ogg", u"wma"}))
        return FileKind::audio;
    return FileKind::other;
}

QString R2FileItem::icon() const
{
    if (isFolder)
        return QStringLiteral("folder.fill");
    const QString ext = pathExtension(key);
    if (isOneOf(ext, {u"jpg", u"jpeg", u"png", u"gif", u"bmp", u"tiff", u"webp", u"heic", u"heif"}))
        return QStringLiteral("photo");
    if (ext == u"pdf")
        return QStringLiteral("doc.text");
    if (isOneOf(ext, {u"txt", u"rtf"}))
        return QStringLiteral("doc.plaintext");
    if (isOneOf(ext, {u"zip", u"rar", u"7z"}))
        return QStringLiteral("archivebox");
    if (isOneOf(ext, {u"mp4", u"mov", u"avi", u"mkv", u"webm"}))
        return QStringLiteral("video");
    if (isOneOf(ext, {u"mp3", u"wav", u"aac", u"flac", u"m4a"}))
        return QStringLiteral("music.note");
    return QStringLiteral("doc");
}

size_t qHash(const R2FileItem &item, size_t seed)
{
    return qHashMulti(seed, item.id, item.key, item.name, item.size, item.lastModified, item.etag, item.isFolder);
}

} // namespace tessaro
