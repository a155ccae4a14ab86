#pragma once

#include "sidebar_view.h"
#include "tessaro_view.h"

#include <QList>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>

namespace fixtures {

using namespace tessaro;

inline QScrollArea *sidebarScrollOf(const TessaroView *view)
{
    return view->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"));
}

// Each sidebar row's height, top to bottom.
inline QList<int> sidebarRowHeights(const TessaroView *view)
{
    QList<int> heights;
    for (const SidebarRow *row : view->sidebar()->rows())
        heights.append(row->height());
    return heights;
}

// What is wrong with the sidebar of `view` in `window`, empty when nothing
// is: a row whose height is not the one `heights` holds for it, a scroll
// range that ends before the last row does, or a last row that scrolling
// does not bring whole into sight inside the window. Scrolls the sidebar
// back to where it was.
inline QString sidebarRowsFault(QWidget *window, TessaroView *view, const QList<int> &heights)
{
    QScrollArea *scroll = sidebarScrollOf(view);
    if (!scroll)
        return QStringLiteral("no sidebar scroll area");
    const QList<SidebarRow *> rows = view->sidebar()->rows();
    if (rows.size() != heights.size())
        return QStringLiteral("%1 rows, %2 heights").arg(rows.size()).arg(heights.size());
    QStringList faults;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i]->height() != heights[i])
            faults << QStringLiteral("%1 is %2 px high, was %3")
                          .arg(rows[i]->text())
                          .arg(rows[i]->height())
                          .arg(heights[i]);
    }
    QWidget *content = scroll->widget();
    SidebarRow *last = rows.last();
    const int lastBottom = last->mapTo(content, QPoint(0, last->height())).y();
    QScrollBar *bar = scroll->verticalScrollBar();
    const int reach = bar->maximum() + scroll->viewport()->height();
    if (reach < lastBottom || content->height() < lastBottom)
        faults << QStringLiteral("scrolls to %1 and is %2 px high, the last row ends at %3")
                      .arg(reach)
                      .arg(content->height())
                      .arg(lastBottom);
    const int was = bar->value();
    scroll->ensureWidgetVisible(last, 0, 0);
    const QRect inViewport(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    const QRect inWindow(last->mapTo(window, QPoint(0, 0)), last->size());
    if (!scroll->viewport()->rect().contains(inViewport) || !window->rect().contains(inWindow))
        faults << QStringLiteral("scrolled to %1 of %2, the last row shows at %3..%4 of %5")
                      .arg(bar->value())
                      .arg(bar->maximum())
                      .arg(inViewport.top())
                      .arg(inViewport.bottom())
                      .arg(scroll->viewport()->height());
    bar->setValue(was);
    return faults.join(QLatin1Char('\n'));
}

} // namespace fixtures
