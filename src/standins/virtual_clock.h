/*
 * A test clock whose microsecond count changes only through AdvanceUs, AdvanceMs or SleepUntilUs,
 * so waiting costs no real time.
 */
#pragma once
#include "core/clock.h"

namespace bw {

// Time that moves only when told to; sleeping advances it.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::int64_t startUs = 0) : nowUs_(startUs) {}
    std::uint32_t TickMs() const override {
        // Whole milliseconds, wrapped to 32 bits: 4'294'967'296'000 us reads as 0.
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(nowUs_ / 1000));
    }
    std::int64_t NowUs() const override { return nowUs_; }
    void SleepUntilUs(std::int64_t us) override {
        // A time already passed leaves the clock as it is; sleeping never moves it back.
        if (us > nowUs_) nowUs_ = us;
    }
    void AdvanceUs(std::int64_t us) { nowUs_ += us; }
    void AdvanceMs(std::int64_t ms) { nowUs_ += ms * 1000; }

private:
    std::int64_t nowUs_;
};

}  // namespace bw
