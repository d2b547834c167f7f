#pragma once
// The one source of time. The game reads it once per frame in the frame loop and hands
// the values down; tests swap in VirtualClock (standins/virtual_clock.h) and play whole games in a
// blink.
#include <cstdint>

namespace bw {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary origin; wraps at 2^32 like a 32-bit tick count.
    virtual std::uint32_t TickMs() const = 0;
    // Monotonic microseconds since an arbitrary origin (for pacing and traces).
    virtual std::int64_t NowUs() const = 0;
    // Returns once NowUs() >= us (at once if already past).
    virtual void SleepUntilUs(std::int64_t us) = 0;
};

// Signed distance a - b between two tick readings; correct across the 2^32 wrap
// as long as the readings lie within 24.8 days of each other.
constexpr std::int32_t TickDiff(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b);
}

// The real monotonic clock: NowUs is CLOCK_MONOTONIC itself, so event stamps, the trace and
// other processes' readings share one time line. Sleeps to an absolute deadline, never spins.
class SteadyClock final : public Clock {
public:
    std::uint32_t TickMs() const override;
    std::int64_t NowUs() const override;
    void SleepUntilUs(std::int64_t us) override;
};

}  // namespace bw
