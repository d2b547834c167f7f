#pragma once
// The one source of time. The game reads it once per frame in the frame loop and hands
// the values down; tests swap in VirtualClock and play whole games in a blink.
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

// The real monotonic clock (CLOCK_MONOTONIC). Sleeps, then spins the last millisecond.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    std::uint32_t TickMs() const override;
    std::int64_t NowUs() const override;
    void SleepUntilUs(std::int64_t us) override;

private:
    std::int64_t originUs_;
};

// Time that moves only when told to; sleeping advances it.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::int64_t startUs = 0) : nowUs_(startUs) {}
    std::uint32_t TickMs() const override {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(nowUs_ / 1000));
    }
    std::int64_t NowUs() const override { return nowUs_; }
    void SleepUntilUs(std::int64_t us) override {
        if (us > nowUs_) nowUs_ = us;
    }
    void AdvanceUs(std::int64_t us) { nowUs_ += us; }
    void AdvanceMs(std::int64_t ms) { nowUs_ += ms * 1000; }

private:
    std::int64_t nowUs_;
};

}  // namespace bw
