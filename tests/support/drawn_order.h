#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace testing {

// `widgets` in the order the eyes read them as drawn in `within` (an
// ancestor of them all): line by line from the top, each line in the
// reading direction. A widget stands on the line above where it starts
// before that line's lowest edge; a widget taller than its neighbours
// (a field beside a column of others) opens the line they stand on.
inline QList<QWidget *> drawnOrder(QList<QWidget *> widgets, const QWidget *within)
{
    const auto placed = [within](const QWidget *widget) {
        return QRect(widget->mapTo(within, QPoint()), widget->size());
    };
    std::stable_sort(widgets.begin(), widgets.end(),
                     [&placed](const QWidget *a, const QWidget *b) { return placed(a).top() < placed(b).top(); });
    QList<QList<QWidget *>> lines;
    int lineEnd = 0;
    for (QWidget *widget : std::as_const(widgets)) {
        const QRect rect = placed(widget);
        if (lines.isEmpty() || rect.top() >= lineEnd) {
            lines.append({widget});
            lineEnd = rect.top() + rect.height();
        } else {
            lines.last().append(widget);
            lineEnd = std::max(lineEnd, rect.top() + rect.height());
        }
    }
    const bool rightToLeft = within->layoutDirection() == Qt::RightToLeft;
    QList<QWidget *> order;
    for (QList<QWidget *> &line : lines) {
        std::stable_sort(line.begin(), line.end(), [&placed, rightToLeft](const QWidget *a, const QWidget *b) {
            return rightToLeft ? placed(a).right() > placed(b).right() : placed(a).left() < placed(b).left();
        });
        order += line;
    }
    return order;
}

// The widgets named, with where each is drawn in `within`, for a message.
inline QString describePlaces(const QList<QWidget *> &widgets, const QWidget *within)
{
    QStringList said;
    for (const QWidget *widget : widgets) {
        const QRect rect(widget->mapTo(within, QPoint()), widget->size());
        const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                            : widget->objectName();
        said << QStringLiteral("%1 at %2,%3 %4x%5")
                    .arg(name)
                    .arg(rect.x())
                    .arg(rect.y())
                    .arg(rect.width())
                    .arg(rect.height());
    }
    return said.join(QStringLiteral("; "));
}

} // namespace testing
