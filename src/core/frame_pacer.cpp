#include "core/frame_pacer.h"

namespace bw {

std::int64_t FramePacer::NextSlotUs() {
    const std::int64_t now = clock_.NowUs();
    if (!enabled_) return now;
    if (!started_) {
        started_ = true;
        anchorUs_ = now;
        frame_ = 0;
    }
    ++frame_;
    // Due time of this slot; computed from the anchor so rounding never accumulates.
    const std::int64_t due = anchorUs_ + frame_ * 1'000'000 / kFramesPerSecond;
    constexpr std::int64_t kLateUs = 1'000'000 / kFramesPerSecond / 4;
    if (now - due > kLateUs) {
        anchorUs_ = now;
        frame_ = 0;
        return now;
    }
    return due;
}

std::int64_t FramePacer::UpcomingSlotUs() const {
    if (!enabled_ || !started_) return clock_.NowUs();
    return anchorUs_ + (frame_ + 1) * 1'000'000 / kFramesPerSecond;
}

std::int64_t FramePacer::WaitForNextFrame() {
    const std::int64_t now = clock_.NowUs();
    const std::int64_t due = NextSlotUs();
    if (due <= now) return 0;
    clock_.SleepUntilUs(due);
    return due - now;
}

}  // namespace bw
