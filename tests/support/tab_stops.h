#pragma once

#include "idle_work.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>

namespace testing {

struct TabStops {
    // Every stop, in the order Tab reached them.
    QList<QWidget *> stops;
    // What was wrong at each stop, one line per fault; empty when none was.
    QStringList faults;
};

// Presses Tab on and on from the focus, as a keyboard user does, at most
// `presses` times: until it reaches `end` (when given) or a stop it reached
// before. Every stop must lie outside `gone`, be shown and `inSight` once
// `settling` (the page that scrolls to it) is idle, and show that it has the
// focus: a text entry by its own border, anything else by being what
// `ringed()` (the focus ring's widget) names.
inline TabStops walkTabStops(QObject *settling, int presses, const QWidget *end, const QWidget *gone,
                             const std::function<bool(const QWidget *)> &inSight, QWidget *(*ringed)())
{
    TabStops walk;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        if (!focus) {
            walk.faults << QStringLiteral("Tab left nothing with the focus");
            break;
        }
        if (focus == end || walk.stops.contains(focus))
            break;
        walk.stops.append(focus);
        const QString name = QString::fromLatin1(focus->metaObject()->className()) + u' ' + focus->objectName();
        if (gone && gone->isAncestorOf(focus))
            walk.faults << name + QStringLiteral(": inside what goes");
        // The page scrolls to the stop as Tab reaches it.
        const IdleOutcome outcome = waitUntilIdle(settling, std::chrono::milliseconds(150));
        if (!outcome.idle)
            walk.faults << name + QStringLiteral(": the page never settled: ") + outcome.report;
        if (!focus->isVisible() || !inSight(focus))
            walk.faults << name + QStringLiteral(": not in sight");
        const bool ownBorder = qobject_cast<QLineEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus) ||
                               qobject_cast<QLineEdit *>(focus->parentWidget());
        if (!ownBorder && ringed() != focus)
            walk.faults << name + QStringLiteral(": no ring");
    }
    return walk;
}

} // namespace testing
