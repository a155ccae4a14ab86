#pragma once

#include "event_turns.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace testing {

// Moves the pointer onto `widget` just beside its middle, then on to its
// middle. Offscreen platforms do not always synthesise crossing events, so
// the enter is sent when none came, and the move on from there after it: a
// crossing alone, or a move to where it crossed, is also what a widget shown
// under a pointer at rest is sent. A widget that a move's events rebuild
// away is left alone from then on, never touched: false says so.
inline bool enter(QWidget *widget)
{
    const QPointer<QWidget> target(widget);
    const QPointF centre(widget->rect().center());
    const QPointF edge = centre - QPointF(std::min(4.0, centre.x()), 0);
    QTest::mouseMove(widget, edge.toPoint());
    if (!target)
        return false;
    if (!target->underMouse()) {
        QEnterEvent event(edge, target->mapToGlobal(edge), target->mapToGlobal(edge));
        QApplication::sendEvent(target, &event);
    }
    if (!target)
        return false;
    QTest::mouseMove(target, centre.toPoint());
    if (!target)
        return false;
    QMouseEvent move(QEvent::MouseMove, centre, target->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    return bool(target);
}

// Whether a click on the middle of `widget` lands on it: laid out, and not
// covered or masked away. A widget shown a moment ago may not be laid out yet,
// and a click sent through the window then lands on whatever is there.
inline bool reachable(QWidget *widget)
{
    QWidget *window = widget->window();
    QWidget *at = window->childAt(widget->mapTo(window, widget->rect().center()));
    return at && (at == widget || widget->isAncestorOf(at));
}

// Scrolls each scroll area around `widget` until `widget` is in sight, as the
// user does before clicking a row further down a list.
inline void scrollIntoView(QWidget *widget)
{
    for (QWidget *around = widget->parentWidget(); around; around = around->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(around))
            area->ensureWidgetVisible(widget);
}

// Turns the mouse wheel over the middle of `area`'s view by `notches`, one
// at a time as a hand does: positive down the page, negative back up.
inline void turnWheel(QAbstractScrollArea *area, int notches)
{
    const QPointer<QWidget> viewport(area->viewport());
    for (int notch = 0; notch < std::abs(notches) && viewport; ++notch) {
        const QPoint at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        runQueuedWork();
    }
}

// Turns the wheel over the middle of `area`'s view until the view has moved
// `pixels` down the page (negative: up), or as far as the page goes, as a
// high-resolution wheel or a touchpad does: whole notches while far off, then
// parts of one. False when the wheel stops moving it short of the place.
inline bool wheelBy(QAbstractScrollArea *area, int pixels)
{
    QScrollBar *bar = area->verticalScrollBar();
    const QPointer<QWidget> viewport(area->viewport());
    const int target = std::clamp(bar->value() + pixels, bar->minimum(), bar->maximum());
    int stuck = 0;
    for (int turn = 0; turn < 2000 && viewport && bar->value() != target; ++turn) {
        const int remaining = target - bar->value();
        // What one notch moves the view, as the scroll bar takes a wheel.
        const int notch = std::max(1, std::min(QApplication::wheelScrollLines() * bar->singleStep(), bar->pageStep()));
        int eighths = std::clamp(int(qint64(remaining) * 120 / notch), -120, 120);
        if (eighths == 0)
            eighths = remaining > 0 ? 1 : -1;
        const QPoint at = viewport->rect().center();
        const int before = bar->value();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -eighths), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        runQueuedWork();
        // A part of a notch may move nothing until the next adds to it.
        stuck = bar->value() == before ? stuck + 1 : 0;
        if (stuck > 240)
            return false;
    }
    return viewport && bar->value() == target;
}

// Turns the mouse wheel over each scroll area around `widget`, a notch at a
// time, until `widget` stands whole in its view (or, taller than the view,
// fills it from its top), as the user does before clicking a row further
// down a list. False when the wheel brings it no nearer.
inline bool wheelIntoView(QWidget *widget)
{
    const QPointer<QWidget> target(widget);
    for (QWidget *around = widget->parentWidget(); around && target; around = around->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(around);
        if (!area || !area->viewport()->isAncestorOf(target))
            continue;
        const QPointer<QWidget> viewport(area->viewport());
        int lastTurn = 0;
        for (int notch = 0; notch < 400; ++notch) {
            if (!target || !viewport)
                return false;
            const QRect place(target->mapTo(viewport, QPoint()), target->size());
            const bool tall = place.height() > viewport->height();
            if (place.top() >= 0 && (tall ? place.top() < viewport->height() / 4 : place.bottom() < viewport->height()))
                break;
            // Down while it lies below, up while above.
            const int turn = place.top() < 0 ? -1 : 1;
            if (lastTurn != 0 && turn != lastTurn)
                return false; // a notch takes it past the view's one edge and the other
            lastTurn = turn;
            const int before = area->verticalScrollBar()->value();
            turnWheel(area, turn);
            if (area->verticalScrollBar()->value() == before)
                return false;
        }
    }
    return bool(target);
}

// Clicks the middle of `widget` once a click there reaches it, as the user's
// click does; false when it never does.
inline bool clickWhenReachable(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
{
    // A busy machine may take a while to lay out and show a page that has
    // just come in; the wait is long enough for that, and a failure says
    // what stood in the way. A page rebuilt meanwhile takes the widget with
    // it, which is told too rather than touched.
    const QPointer<QWidget> target(widget);
    if (!QTest::qWaitFor([&] { return target && reachable(target); }, 10000)) {
        if (!target) {
            qWarning("clickWhenReachable: the widget to click is gone");
            return false;
        }
        QWidget *window = target->window();
        QWidget *at = window->childAt(target->mapTo(window, target->rect().center()));
        QStringList cover;
        for (QWidget *each = at; each && each != window; each = each->parentWidget())
            cover.append(QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(each->metaObject()->className()),
                                                         each->objectName()));
        qWarning("clickWhenReachable: %s \"%s\" (visible %d, in a shown window %d) is covered by %s",
                 target->metaObject()->className(), qPrintable(target->objectName()), target->isVisible(),
                 window->isVisible(), cover.isEmpty() ? "nothing" : qPrintable(cover.join(QStringLiteral(" in "))));
        return false;
    }
    QTest::mouseClick(target, button);
    return true;
}

// The first point of `label`, line by line from its top left, where the
// pointer moved over it turns into the hand a link shows: where the user
// aims a click at a link's words. Nothing when no point of it does.
inline std::optional<QPoint> linkSpot(QLabel *label)
{
    const QPointer<QLabel> target(label);
    const int step = std::max(2, label->fontMetrics().height() / 3);
    for (int y = step / 2; target && y < target->height(); y += step) {
        for (int x = 1; target && x < target->width(); x += step) {
            QTest::mouseMove(target, QPoint(x, y));
            if (target && target->cursor().shape() == Qt::PointingHandCursor)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Moves the pointer off `widget` onto `elsewhere`.
inline void leave(QWidget *widget, QWidget *elsewhere)
{
    QTest::mouseMove(elsewhere, elsewhere->rect().center());
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

} // namespace testing
