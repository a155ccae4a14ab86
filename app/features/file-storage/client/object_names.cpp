#include "object_names.h"

#include "natural_order.h"
#include "r2_configuration.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace tessaro {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ObjectNames", text);
}

bool isDotSegment(QStringView segment)
{
    return segment == u"." || segment == u"..";
}

} // namespace

std::optional<QString> objectNameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return tr("Enter a name.");
    if (name.contains(u'/'))
        return tr("A name cannot contain “/”.");
    if (isDotSegment(name))
        return tr("“.” and “..” cannot be used as names.");
    if (containsControlCharacter(name))
        return tr("A name cannot contain line breaks or control characters.");
    if (name.toUtf8().size() > kMaxObjectKeyBytes)
        return tr("The name is too long.");
    return std::nullopt;
}

std::optional<QString> objectKeyProblem(const QString &key)
{
    const qsizetype bytes = key.toUtf8().size();
    if (bytes > kMaxObjectKeyBytes)
        return QCoreApplication::translate("ObjectNames", "Its path in the bucket would be %1 bytes long; the store "
                                                          "takes at most %2.")
            .arg(bytes)
            .arg(kMaxObjectKeyBytes);
    return std::nullopt;
}

bool hasDotSegment(const QString &key)
{
    for (const QStringView segment : QStringView(key).split(u'/')) {
        if (isDotSegment(segment))
            return true;
    }
    return false;
}

QString visibleName(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u'\n': shown += QStringLiteral("\\n"); break;
        case u'\r': shown += QStringLiteral("\\r"); break;
        case u'\t': shown += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                shown += c;
        }
    }
    return shown;
}

qsizetype extensionStart(const QString &name)
{
    // A compressed archive's two parts are one extension: a copy or a new
    // name still opens as the archive it is (backup 2.tar.gz).
    for (const QLatin1StringView archive : {QLatin1StringView(".tar.gz"), QLatin1StringView(".tar.bz2"),
                                            QLatin1StringView(".tar.xz"), QLatin1StringView(".tar.zst")}) {
        if (name.size() > archive.size() && name.endsWith(archive, Qt::CaseInsensitive))
            return name.size() - archive.size();
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? dot : -1;
}

QString nextFreeName(const QString &name, const std::function<bool(const QString &)> &isTaken)
{
    const qsizetype dot = extensionStart(name);
    const bool hasExtension = dot > 0;
    const QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    for (int number = 2;; ++number) {
        const QString candidate = stem + u' ' + QString::number(number) + extension;
        if (!isTaken(candidate))
            return candidate;
    }
}

void sortAsListed(QStringList &paths)
{
    const auto before = [](const QString &first, const QString &second) {
        const QStringList a = first.split(u'/');
        const QStringList b = second.split(u'/');
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (const int order = naturalCompare(a.at(i), b.at(i), Qt::CaseInsensitive); order != 0)
                return order < 0;
            // Names that differ only in case or leading zeros keep one order too.
            if (const int exact = a.at(i).compare(b.at(i)); exact != 0)
                return exact < 0;
        }
        return a.size() < b.size();
    };
    std::stable_sort(paths.begin(), paths.end(), before);
}

} // namespace tessaro
