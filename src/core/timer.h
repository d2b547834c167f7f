#pragma once
// Periodic window timers, stepped once per frame by the message step.
//
// Model (what the match relies on):
//  - a timer fires in a step once its interval has elapsed since it last fired or was enabled;
//  - it fires at most once per step, however late the step is;
//  - an interval below 10 ms behaves as 10 ms (the desktop's minimum timer period), so a
//    1 ms timer fires once per frame at up to 60 frames per second;
//  - enabling a disabled timer starts its interval at that moment; enabling an enabled timer
//    changes nothing; disabling a timer inside its own handler stops further ticks.
// Order: TimerSet::Step visits the timers in the order they were added, once each.
// A timer enabled by an earlier handler in the same step cannot fire in that step.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bw {

class TimerSet;

class Timer {
public:
    static constexpr std::uint32_t kMinimumIntervalMs = 10;

    const std::string& Name() const { return name_; }
    std::uint32_t IntervalMs() const { return intervalMs_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    void Enable() { SetEnabled(true); }
    void Disable() { SetEnabled(false); }
    void SetHandler(std::function<void()> onTick) { onTick_ = std::move(onTick); }

private:
    friend class TimerSet;
    Timer(TimerSet& owner, std::string name, std::uint32_t intervalMs, bool enabled);

    TimerSet& owner_;
    std::string name_;
    std::uint32_t intervalMs_;
    bool enabled_;
    std::uint32_t startMs_ = 0;  // when it last fired or was enabled
    std::function<void()> onTick_;
};

class TimerSet {
public:
    TimerSet() = default;
    TimerSet(const TimerSet&) = delete;
    TimerSet& operator=(const TimerSet&) = delete;

    // Adds a timer; the set keeps it (stable address) for its whole life.
    Timer& Add(std::string name, std::uint32_t intervalMs, bool enabled,
               std::function<void()> onTick = {});

    // The time that enabling a timer counts from. Step() sets it; call it before enabling
    // timers outside a step (at start-up).
    void SetNow(std::uint32_t nowMs) { nowMs_ = nowMs; }
    std::uint32_t Now() const { return nowMs_; }

    // Fires every due timer once, in the order added.
    void Step(std::uint32_t nowMs);

    // Optional trace of each tick, for debugging ("name" per fired timer).
    std::function<void(const Timer&)> onFire;

    const std::vector<std::unique_ptr<Timer>>& Timers() const { return timers_; }

private:
    std::vector<std::unique_ptr<Timer>> timers_;
    std::uint32_t nowMs_ = 0;
};

}  // namespace bw
