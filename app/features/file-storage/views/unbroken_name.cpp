#include "unbroken_name.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace tessaro {

namespace {

constexpr QChar kWordJoiner(0x2060);
constexpr QChar kNoBreakSpace(0x00A0);

// The characters of `text` next to `at` on one side up to a blank: they
// stay on the name's line.
qsizetype attachedBefore(const QString &text, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    return at - start;
}

qsizetype attachedAfter(const QString &text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return end - at;
}

// `name` as one unbreakable run: blanks that do not break, and a word joiner
// between every two characters as the reader sees them, so that neither a
// hyphen, a slash nor a bracket offers a line break.
QString joined(const QString &name)
{
    QString out;
    out.reserve(name.size() * 2);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to != -1; to = graphemes.toNextBoundary()) {
        if (to == from)
            continue;
        if (!out.isEmpty())
            out += kWordJoiner;
        QString cluster = name.mid(from, to - from);
        cluster.replace(QLatin1Char(' '), kNoBreakSpace);
        out += cluster;
        from = to;
    }
    return out;
}

} // namespace

QString withUnbrokenName(const QString &text, const QString &name, const QFontMetrics &metrics, int width)
{
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    if (at < 0)
        return text;
    const qsizetype before = attachedBefore(text, at);
    const qsizetype after = attachedAfter(text, at + 2);
    const int attached =
        metrics.horizontalAdvance(text.mid(at - before, before)) + metrics.horizontalAdvance(text.mid(at + 2, after));
    // A pixel or two spare: a line's width is measured in fractions.
    const int room = std::max(metrics.averageCharWidth() * 6, width - attached - 2);
    QString line = name;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString shown = metrics.elidedText(line, Qt::ElideMiddle, room);
    return text.left(at) + kWordJoiner + joined(shown) + kWordJoiner + text.mid(at + 2);
}

} // namespace tessaro
