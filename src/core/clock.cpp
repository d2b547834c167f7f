#include "core/clock.h"

#include <time.h>

namespace bw {
namespace {
std::int64_t MonotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}
}  // namespace

std::uint32_t SteadyClock::TickMs() const {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(NowUs() / 1000));
}

std::int64_t SteadyClock::NowUs() const {
    return MonotonicUs();
}

void SteadyClock::SleepUntilUs(std::int64_t us) {
    // Sleep until about a millisecond before the deadline; the scheduler may overshoot a
    // plain sleep by that much, so the rest is spun.
    constexpr std::int64_t kSpinUs = 1000;
    std::int64_t remaining = us - NowUs();
    if (remaining > kSpinUs) {
        std::int64_t sleepUs = remaining - kSpinUs;
        timespec ts{static_cast<time_t>(sleepUs / 1'000'000),
                    static_cast<long>((sleepUs % 1'000'000) * 1000)};
        nanosleep(&ts, nullptr);
    }
    while (NowUs() < us) {
    }
}

}  // namespace bw
