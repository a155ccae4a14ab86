#pragma once

#include <QObject>
#include <QProperty>

#include <functional>

namespace tessaro {

namespace detail {

// Tracks what `observe` reads through a binding over bindable properties and
// reports the first change after each arming; `report` then runs on the event
// loop, and the observation arms itself again 50 ms later. Changes between a
// report and the next arming have no report of their own.
class ContinuousObservation final : public QObject {
public:
    ContinuousObservation(QObject *context, std::function<void()> observe, std::function<void()> report);

private:
    void arm();
    void dependencyChanged();
    void run();

    std::function<void()> m_observe;
    std::function<void()> m_report;
    QProperty<quint64> m_evaluations;
    QPropertyNotifier m_notifier;
    quint64 m_count = 0;
    bool m_reported = false;
};

} // namespace detail

// Runs `producer` once to learn which bindable properties it reads; whenever
// one of them changes, passes a fresh `producer()` to `onChange` and watches
// again. Only reads of bindable properties (QProperty, QObjectBindableProperty)
// are seen. The observation lasts as long as `context`.
template<typename Producer, typename Handler>
void observeContinuously(QObject *context, Producer producer, Handler onChange)
{
    new detail::ContinuousObservation(
        context, [producer] { static_cast<void>(producer()); },
        [producer, onChange] { onChange(producer()); });
}

} // namespace tessaro
