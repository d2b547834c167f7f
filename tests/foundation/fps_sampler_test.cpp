// The frames-per-second count the frame loop keeps: sampled once a second, capped at 60.
#include "app/fps_sampler.h"

#include <gtest/gtest.h>

#include "standins/virtual_clock.h"

namespace bw {
namespace {

TEST(FpsSample, ZeroDuringTheFirstSecondThenTheCappedCount) {
    VirtualClock clock(5'000'000);
    FpsSampler sampler;
    std::int16_t fps = -1;
    sampler.EndFrame(clock, fps);
    EXPECT_EQ(fps, 0) << "the first pass samples at once";
    for (int frame = 1; frame < 100; ++frame) {  // 100 frames per second for a second
        clock.AdvanceMs(10);
        sampler.EndFrame(clock, fps);
        EXPECT_EQ(fps, 0);
    }
    clock.AdvanceMs(10);
    sampler.EndFrame(clock, fps);
    EXPECT_EQ(fps, 60) << "100 frames counted, capped at 60";
}

TEST(FpsSample, ALongPeriodCountsAsOneSample) {
    VirtualClock clock;
    FpsSampler sampler;
    std::int16_t fps = 0;
    sampler.EndFrame(clock, fps);
    for (int frame = 0; frame < 9; ++frame) {
        clock.AdvanceMs(250);  // four frames a second, ten frames over 2.25 s
        sampler.EndFrame(clock, fps);
    }
    EXPECT_EQ(fps, 4);      // sampled at 1000 ms over 4 frames
    clock.AdvanceMs(3000);  // one slow frame: the period since the last sample is 3.25 s
    sampler.EndFrame(clock, fps);
    EXPECT_EQ(fps, 2) << "frames of the whole long period, not a per-second rate";
}

}  // namespace
}  // namespace bw
