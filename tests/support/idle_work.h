#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

namespace testing {

// Counts the work an object tree does on the event loop: layout requests,
// paints, timer events and queued calls delivered to `root` or to anything
// whose parent chain leads to it (child widgets, their timers, and dialogs
// and menus parented to it, though they are windows of their own).
//
// A screen that nothing changes should do none of this. A loop that lays
// itself out again, a timer that repaints a still picture, or an animation
// that never stops shows up here as a steady count.
class IdleWorkCounter final : public QObject {
public:
    explicit IdleWorkCounter(QObject *root);
    ~IdleWorkCounter() override;
    IdleWorkCounter(const IdleWorkCounter &) = delete;
    IdleWorkCounter &operator=(const IdleWorkCounter &) = delete;

    void reset();
    int total() const { return m_total; }
    // The busiest receivers, most events first: "Paint × 14 on QLabel \"title\"".
    QString summary(int lines = 8) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInTree(const QObject *object) const;

    QPointer<QObject> m_root;
    QHash<QString, int> m_byReceiver;
    int m_total = 0;
};

struct IdleOutcome {
    bool idle = false;
    // Why not: the busiest receivers of the last window watched.
    QString report;
};

// Lets `root` settle (loads finishing, entrance animations ending) for at most
// `settleFor`, watching it in windows of `window`; it is idle once one window
// holds no more than `allowance` events and no timer is left running in the
// tree (however long its period). Use as
//   const auto outcome = testing::waitUntilIdle(&screen);
//   QVERIFY2(outcome.idle, qPrintable(outcome.report));
// A timer with the property displayClock set is not left-over work: it keeps
// a shown relative time true, fires only when its words change, and stops
// when hidden. Its firings still count in the windows.
// A focused text field's blinking caret is work too: switch it off with
// QApplication::setCursorFlashTime(0) where a field may hold the focus.
IdleOutcome waitUntilIdle(QObject *root, std::chrono::milliseconds window = std::chrono::milliseconds(500),
                          int allowance = 2, std::chrono::milliseconds settleFor = std::chrono::seconds(15));

} // namespace testing
