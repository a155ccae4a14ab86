#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QTest>
#include <QWidget>

namespace testing {

// Moves the pointer onto the middle of `widget`. Offscreen platforms do not
// always synthesise crossing events, so the enter is sent when none came.
inline void enter(QWidget *widget)
{
    QTest::mouseMove(widget, widget->rect().center());
    if (!widget->underMouse()) {
        QEnterEvent event(QPointF(widget->rect().center()), widget->mapToGlobal(QPointF(widget->rect().center())),
                          widget->mapToGlobal(QPointF(widget->rect().center())));
        QApplication::sendEvent(widget, &event);
    }
}

// Moves the pointer off `widget` onto `elsewhere`.
inline void leave(QWidget *widget, QWidget *elsewhere)
{
    QTest::mouseMove(elsewhere, elsewhere->rect().center());
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

} // namespace testing
