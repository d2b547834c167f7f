/*
 * Periodic timers owned by a TimerSet: each records when it last fired or was enabled, and Step
 * fires each enabled timer whose interval has passed, then restarts its interval at the step time.
 */
#include "core/timer.h"

#include <algorithm>

#include "core/clock.h"

namespace bw {

Timer::Timer(TimerSet& owner, std::string name, std::uint32_t intervalMs, bool enabled)
    : owner_(owner),
      name_(std::move(name)),
      intervalMs_(intervalMs),
      enabled_(enabled),
      startMs_(owner.Now()) {}

void Timer::SetEnabled(bool on) {
    // Enabling counts from the owner's Now, so outside Step call SetNow first.
    if (on && !enabled_) startMs_ = owner_.Now();
    enabled_ = on;
}

Timer& TimerSet::Add(std::string name, std::uint32_t intervalMs, bool enabled,
                     std::function<void()> onTick) {
    timers_.push_back(
        std::unique_ptr<Timer>(new Timer(*this, std::move(name), intervalMs, enabled)));
    timers_.back()->onTick_ = std::move(onTick);
    return *timers_.back();
}

void TimerSet::Step(std::uint32_t nowMs) {
    nowMs_ = nowMs;
    for (auto& timer : timers_) {
        if (!timer->enabled_) continue;
        const auto interval = std::max(timer->intervalMs_, Timer::kMinimumIntervalMs);
        if (TickDiff(nowMs, timer->startMs_) < static_cast<std::int32_t>(interval)) continue;
        // Restarting at nowMs drops missed ticks: a 10 ms timer stepped at 35 fires once, next due
        // at 45.
        timer->startMs_ = nowMs;
        if (onFire) onFire(*timer);
        if (timer->onTick_) timer->onTick_();
    }
}

}  // namespace bw
