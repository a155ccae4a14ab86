#pragma once

#include "key_hand_over.h"

#include <chrono>
#include <memory>

namespace testing {

// While it lives, every key hand-over made counts on a clock that stands
// still until the test moves it: a window's first moment, which keeps the
// keys typed for a field, lasts however busy the machine is. The real clock
// comes back as it goes.
class FrozenHandOverClock {
public:
    FrozenHandOverClock()
        : m_now(std::make_shared<std::chrono::steady_clock::time_point>())
    {
        tessaro::kit::KeyHandOver::setClockForNew([now = m_now] { return *now; });
    }
    ~FrozenHandOverClock() { tessaro::kit::KeyHandOver::setClockForNew({}); }
    FrozenHandOverClock(const FrozenHandOverClock &) = delete;
    FrozenHandOverClock &operator=(const FrozenHandOverClock &) = delete;

    void advance(std::chrono::steady_clock::duration by) { *m_now += by; }

private:
    std::shared_ptr<std::chrono::steady_clock::time_point> m_now;
};

} // namespace testing
