#include "core/frame_pacer.h"

#include <algorithm>

namespace bw {

namespace {
constexpr std::int64_t kPeriodUs = 1'000'000 / FramePacer::kFramesPerSecond;
}

std::int64_t FramePacer::NextSlotUs(std::int64_t leadUs) {
    const std::int64_t now = clock_.NowUs();
    if (!enabled_) return now;
    leadUs_ = std::clamp<std::int64_t>(leadUs, 0, kPeriodUs);
    if (!started_) {
        started_ = true;
        anchorUs_ = now;
        frame_ = 0;
    }
    ++frame_;
    // Due time of this slot; computed from the anchor so rounding never accumulates.
    const std::int64_t due = anchorUs_ + frame_ * 1'000'000 / kFramesPerSecond - leadUs_;
    constexpr std::int64_t kLateUs = kPeriodUs / 4;
    if (now - due > kLateUs) {
        // The frame starting now is presented a lead from now: its slot anchors the schedule.
        anchorUs_ = now + leadUs_;
        frame_ = 0;
        return now;
    }
    return due;
}

std::int64_t FramePacer::UpcomingSlotUs() const {
    if (!enabled_ || !started_) return clock_.NowUs();
    return anchorUs_ + (frame_ + 1) * 1'000'000 / kFramesPerSecond - leadUs_;
}

}  // namespace bw
