#include "core/clock.h"

#include <errno.h>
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
    // An absolute deadline: a sleep interrupted by a signal goes on to the same moment, and the
    // scheduler's overshoot (a fraction of a millisecond) is all the error there is.
    const timespec deadline{static_cast<time_t>(us / 1'000'000),
                            static_cast<long>((us % 1'000'000) * 1000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

}  // namespace bw
