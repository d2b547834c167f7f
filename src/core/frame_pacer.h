#pragma once
// Holds the frame loop to at most 60 frames per second on an absolute schedule: frame k may
// start no earlier than start + k / 60 s, so waits never add up to drift. A slot taken more
// than a quarter period late re-anchors the schedule there: the next slot is then a whole
// period away, never a catch-up slot a few milliseconds later (the timers' 10 ms minimum
// would skip it while the frame still counts towards Fps).
// The needle and the attract spin count frames, so faster frames would be wrong frames.
//
// Under vertical sync the slots are the frames' presentations: a frame starts its drawing and
// presenting time (the lead) before its slot. A present that blocks until the display's
// refresh takes a whole period, so the next frame starts as soon as it returns: the pacer never
// sleeps on top of a blocking swap (which would miss the next refresh), and a driver that
// accepts vertical sync without waiting is still held to 60.
#include <cstdint>

#include "core/clock.h"

namespace bw {

class FramePacer {
public:
    static constexpr int kFramesPerSecond = 60;

    FramePacer(Clock& clock, bool enabled) : clock_(clock), enabled_(enabled) {}

    // Takes the next frame slot and returns when it is due (now when the cap is lifted or the
    // loop fell behind); the caller waits for it, handling events meanwhile. leadUs: how long
    // before its slot a frame must start to be presented on it (its drawing and present under
    // vertical sync, at most a period; 0 without).
    std::int64_t NextSlotUs(std::int64_t leadUs = 0);

    // When the next slot is due if it is taken in time (for a caller scripting events).
    std::int64_t UpcomingSlotUs() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

private:
    Clock& clock_;
    bool enabled_;
    bool started_ = false;
    std::int64_t anchorUs_ = 0;  // when frame 0 of the current schedule was due
    std::int64_t leadUs_ = 0;    // the lead the last slot was taken with
    std::int64_t frame_ = 0;     // frames since the anchor
};

}  // namespace bw
