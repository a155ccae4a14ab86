#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaro {

// The longest object key the store accepts, in UTF-8 bytes.
inline constexpr qsizetype kMaxObjectKeyBytes = 1024;

// Why a typed name cannot name a file or folder inside the open folder, or
// nullopt when it can. A name is one path segment: a "/" would put the item
// in another folder, and "." or ".." would address the folder itself or its
// parent once a URL is resolved.
std::optional<QString> objectNameProblem(const QString &name);

// Why `key` as a whole cannot be stored (too long), or nullopt when it can.
// The name check above covers one segment; a key joins many.
std::optional<QString> objectKeyProblem(const QString &key);

// True when a segment of `key` (split at "/") is "." or "..". Such a key can
// change which path a request addresses, so no request is built for it.
bool hasDotSegment(const QString &key);

// `name` as a message shows it: line breaks, tabs and other control
// characters written as escapes ("\n", "\t", "\u0007"), so that a refused
// name reads as one line and shows what is wrong with it.
QString visibleName(const QString &name);

// Where the extension of `name` begins: at its last dot, or at the first dot
// of a compressed archive's two-part extension (".tar.gz", ".tar.bz2",
// ".tar.xz", ".tar.zst"), which is one extension; -1 when it has none (no
// dot, or only the one that starts a hidden name such as ".env").
qsizetype extensionStart(const QString &name);

// `name` with " 2", " 3", … before its extension, the first that `isTaken`
// does not claim ("clip.mov" gives "clip 2.mov"; a folder-less ".env" gives ".env 2").
// A compressed archive keeps its two-part extension whole: backup 2.tar.gz.
QString nextFreeName(const QString &name, const std::function<bool(const QString &)> &isTaken);

// `paths` in the order a file manager lists them: by name, folder by folder,
// numbers by their value ("f2" before "f10") and case aside. The files of a
// chosen folder are queued and sent in it.
void sortAsListed(QStringList &paths);

} // namespace tessaro
