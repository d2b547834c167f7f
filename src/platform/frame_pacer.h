#pragma once
// Holds the frame loop to at most 60 frames per second on an absolute schedule: frame k may
// start no earlier than start + k / 60 s, so waits never add up to drift. A frame that runs
// more than one period late re-anchors the schedule instead of racing to catch up.
// The needle and the attract spin count frames, so faster frames would be wrong frames.
#include <cstdint>

#include "platform/clock.h"

namespace bw {

class FramePacer {
public:
    static constexpr int kFramesPerSecond = 60;

    FramePacer(Clock& clock, bool enabled) : clock_(clock), enabled_(enabled) {}

    // Waits for the next frame slot. Returns how long it waited, in microseconds.
    std::int64_t WaitForNextFrame();
    // The time the next frame slot is due (now when the cap is lifted or the loop fell behind),
    // for a caller that does its own waiting; takes the slot like WaitForNextFrame.
    std::int64_t NextSlotUs();

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

private:
    Clock& clock_;
    bool enabled_;
    bool started_ = false;
    std::int64_t anchorUs_ = 0;  // when frame 0 of the current schedule was due
    std::int64_t frame_ = 0;     // frames since the anchor
};

}  // namespace bw
