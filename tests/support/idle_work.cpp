#include "idle_work.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QTest>

#include <algorithm>

namespace testing {

namespace {

QString eventName(QEvent::Type type)
{
    switch (type) {
    case QEvent::LayoutRequest: return QStringLiteral("LayoutRequest");
    case QEvent::Paint: return QStringLiteral("Paint");
    case QEvent::Timer: return QStringLiteral("Timer");
    case QEvent::MetaCall: return QStringLiteral("MetaCall");
    case QEvent::UpdateRequest: return QStringLiteral("UpdateRequest");
    default: return QString::number(int(type));
    }
}

bool isWork(QEvent::Type type)
{
    return type == QEvent::LayoutRequest || type == QEvent::Paint || type == QEvent::Timer ||
           type == QEvent::MetaCall || type == QEvent::UpdateRequest;
}

QString describe(const QObject *object)
{
    QString text = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(object->objectName());
    if (const QObject *parent = object->parent()) {
        text += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
        if (!parent->objectName().isEmpty())
            text += QStringLiteral(" \"%1\"").arg(parent->objectName());
    }
    return text;
}

// Timers still registered on `root` or anything under it. A window of
// counting sees a timer only when it fires inside it; a slow one (a 30 s
// ticker, say) shows up here instead.
QStringList activeTimers(QObject *root)
{
    QStringList found;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(root->thread());
    if (!dispatcher)
        return found;
    QList<QObject *> tree = root->findChildren<QObject *>();
    tree.prepend(root);
    for (QObject *object : std::as_const(tree)) {
        // A clock of shown text ("5 min. ago") fires only when those words
        // change and stops when hidden; what it does still counts in the windows.
        if (object->property("displayClock").toBool())
            continue;
        for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(object))
            found.append(QStringLiteral("%1 ms timer on %2").arg(timer.interval).arg(describe(object)));
    }
    return found;
}

} // namespace

IdleWorkCounter::IdleWorkCounter(QObject *root)
    : m_root(root)
{
    QCoreApplication::instance()->installEventFilter(this);
}

IdleWorkCounter::~IdleWorkCounter()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void IdleWorkCounter::reset()
{
    m_byReceiver.clear();
    m_total = 0;
}

bool IdleWorkCounter::isInTree(const QObject *object) const
{
    for (const QObject *o = object; o; o = o->parent()) {
        if (o == m_root)
            return true;
    }
    return false;
}

bool IdleWorkCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_root && isWork(event->type()) && isInTree(watched)) {
        ++m_total;
        ++m_byReceiver[eventName(event->type()) + QStringLiteral(" on ") + describe(watched)];
    }
    return false;
}

QString IdleWorkCounter::summary(int lines) const
{
    QList<QPair<int, QString>> rows;
    for (auto it = m_byReceiver.cbegin(); it != m_byReceiver.cend(); ++it)
        rows.append({it.value(), it.key()});
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList text;
    for (int i = 0; i < std::min<int>(lines, int(rows.size())); ++i)
        text.append(QStringLiteral("%1 × %2").arg(rows[i].first).arg(rows[i].second));
    return QStringLiteral("%1 events; ").arg(m_total) + text.join(QStringLiteral("; "));
}

IdleOutcome waitUntilIdle(QObject *root, std::chrono::milliseconds window, int allowance,
                          std::chrono::milliseconds settleFor)
{
    const QPointer<QObject> watched(root);
    IdleWorkCounter counter(root);
    const QDeadlineTimer deadline(settleFor);
    while (true) {
        counter.reset();
        QTest::qWait(int(window.count()));
        if (!watched)
            return {false, QStringLiteral("the watched object went away")};
        const bool quiet = counter.total() <= allowance;
        const QStringList timers = quiet ? activeTimers(watched) : QStringList();
        if (quiet && timers.isEmpty())
            return {true, QString()};
        if (deadline.hasExpired())
            return {false, quiet ? QStringLiteral("timers still running after settling: ") +
                                       timers.join(QStringLiteral("; "))
                                 : QStringLiteral("still busy after settling: ") + counter.summary()};
    }
}

} // namespace testing
