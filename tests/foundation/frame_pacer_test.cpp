// The frame pacer's schedule, on a virtual clock: the test waits for each slot the pacer gives,
// as the frame loop does.
#include "core/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "standins/virtual_clock.h"

namespace bw {
namespace {

// Takes the next slot and waits until it is due; returns when it was due.
std::int64_t WaitForSlot(VirtualClock& clock, FramePacer& pacer) {
    const std::int64_t due = pacer.NextSlotUs();
    clock.SleepUntilUs(due);
    return due;
}

TEST(FramePacing, HoldsSixtyFramesPerSecondWithoutDrift) {
    VirtualClock clock;
    FramePacer pacer(clock, true);
    std::vector<std::int64_t> starts;
    for (int frame = 0; frame < 600; ++frame) {
        starts.push_back(clock.NowUs());
        clock.AdvanceUs(frame % 7 == 0 ? 9000 : 2000);  // uneven work, always under a frame
        WaitForSlot(clock, pacer);
    }
    const double seconds = static_cast<double>(starts.back() - starts[1]) / 1e6;
    EXPECT_NEAR(598 / seconds, 60.0, 0.01);
    // The schedule starts when the first frame ends; from then on every frame is on time.
    for (std::size_t i = 2; i < starts.size(); ++i)
        EXPECT_NEAR(static_cast<double>(starts[i] - starts[i - 1]), 16666.7, 1.0);
}

TEST(FramePacing, ASlowFrameReanchorsInsteadOfRacing) {
    VirtualClock clock;
    FramePacer pacer(clock, true);
    WaitForSlot(clock, pacer);
    clock.AdvanceMs(100);  // a stall of six frames
    EXPECT_EQ(WaitForSlot(clock, pacer), clock.NowUs()) << "a late frame starts at once";
    const std::int64_t afterStall = clock.NowUs();
    WaitForSlot(clock, pacer);
    EXPECT_NEAR(static_cast<double>(clock.NowUs() - afterStall), 16666.7, 1.0)
        << "the next slot is a whole period on, not one of the missed ones";
}

TEST(FramePacing, ALiftedCapGivesEverySlotAtOnce) {
    VirtualClock clock;
    FramePacer pacer(clock, false);
    for (const std::int64_t workUs : {0, 1'000, 0, 40'000, 3}) {
        clock.AdvanceUs(workUs);
        EXPECT_EQ(pacer.NextSlotUs(), clock.NowUs());
    }
}

}  // namespace
}  // namespace bw
