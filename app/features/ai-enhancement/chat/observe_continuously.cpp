#include "observe_continuously.h"

#include <QTimer>

#include <chrono>

namespace tessaro::detail {

using namespace std::chrono_literals;

ContinuousObservation::ContinuousObservation(QObject *context, std::function<void()> observe,
                                             std::function<void()> report)
    : QObject(context)
    , m_observe(std::move(observe))
    , m_report(std::move(report))
{
    arm();
}

void ContinuousObservation::arm()
{
    m_reported = false;
    // The notifier goes on after the first evaluation, which is no change.
    m_notifier = QPropertyNotifier();
    m_evaluations.setBinding([this] {
        m_observe();
        // A new value on every evaluation, so any dependency's change notifies.
        return ++m_count;
    });
    static_cast<void>(m_evaluations.value());
    m_notifier = m_evaluations.addNotifier([this] { dependencyChanged(); });
}

void ContinuousObservation::dependencyChanged()
{
    if (m_reported)
        return;
    m_reported = true;
    // Never inside the change itself: the handler runs on the event loop.
    QTimer::singleShot(0, this, &ContinuousObservation::run);
}

void ContinuousObservation::run()
{
    m_notifier = QPropertyNotifier();
    m_evaluations.takeBinding();
    m_report();
    QTimer::singleShot(50ms, this, &ContinuousObservation::arm);
}

} // namespace tessaro::detail
