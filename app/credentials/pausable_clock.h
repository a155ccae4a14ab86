#pragma once

#include <QElapsedTimer>

namespace tessaro::welcome_style {

// A clock that runs only while resumed, so motion driven by it picks up where
// it stood when it was paused.
class PausableClock {
public:
    void resume();
    void pause();
    bool isRunning() const { return m_running.isValid(); }
    bool hasStarted() const { return m_started; }
    double seconds() const;

private:
    QElapsedTimer m_running;
    qint64 m_banked = 0;
    bool m_started = false;
};

} // namespace tessaro::welcome_style
