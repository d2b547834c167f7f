#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/fps_sampler.h"
#include "core/clock.h"
#include "core/frame_pacer.h"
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

TEST(FramePacing, HoldsSixtyFramesPerSecondWithoutDrift) {
    VirtualClock clock;
    FramePacer pacer(clock, true);
    std::vector<std::int64_t> starts;
    for (int frame = 0; frame < 600; ++frame) {
        starts.push_back(clock.NowUs());
        clock.AdvanceUs(frame % 7 == 0 ? 9000 : 2000);  // uneven work, always under a frame
        pacer.WaitForNextFrame();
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
    pacer.WaitForNextFrame();
    clock.AdvanceMs(100);  // a stall of six frames
    pacer.WaitForNextFrame();
    const std::int64_t afterStall = clock.NowUs();
    pacer.WaitForNextFrame();
    EXPECT_NEAR(static_cast<double>(clock.NowUs() - afterStall), 16666.7, 1.0);
}

TEST(FramePacing, LiftedCapNeverWaits) {
    VirtualClock clock;
    FramePacer pacer(clock, false);
    for (int i = 0; i < 10; ++i) pacer.WaitForNextFrame();
    EXPECT_EQ(clock.NowUs(), 0);
}

}  // namespace
}  // namespace bw
