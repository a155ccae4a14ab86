/*
 * Returns a callable that cuts a field's text by grapheme, with a QPointer standing guard over the
 * raw pointer.
 */
#include "trim_to_graphemes.h"

#include <QPointer>
#include <QTextBoundaryFinder>

namespace vantro {

std::function<void()> trimToGraphemes(Tracked<QString> *field, qint64 limit)
{
    const QPointer<TrackedBase> guard(field);
    return [field, guard, limit] {
        if (!guard)
            return;
        const QString trimmed = field->wrappedValue().trimmed();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
        qint64 seen = 0;
        qsizetype end = 0;
        while (seen < limit && finder.toNextBoundary() != -1) {
            // An "e" plus a combining accent adds 1 to seen but 2 to end.
            end = finder.position();
            ++seen;
        }
        field->setWrappedValue(trimmed.left(end));
    };
}

} // namespace vantro
