#pragma once
// The frames-per-second sample of the frame loop. The first pass samples at once (Fps 0 during
// the first second); later, whenever 1000 ms or more have passed since the last sample, Fps
// becomes the frames counted since then, capped at 60. A longer period counts as one sample.
#include <algorithm>
#include <cstdint>

#include "core/clock.h"

namespace bw {

struct FpsSampler {
    std::uint32_t FpsLastTick = 0;  // ms tick of the last sample
    std::int32_t FrameCount = 0;    // frames since FpsLastTick
    bool sampled = false;           // the first pass samples whatever the tick reads

    // Called once at the end of every presented frame: samples first when a second has
    // passed, so the frame just ending counts towards the next sample, not this one.
    void EndFrame(const Clock& clock, std::int16_t& fps) {
        const std::uint32_t now = clock.TickMs();
        if (!sampled || TickDiff(now, FpsLastTick) >= 1000) {
            fps = static_cast<std::int16_t>(std::min<std::int32_t>(FrameCount, 60));
            FrameCount = 0;
            FpsLastTick = clock.TickMs();
            sampled = true;
        }
        ++FrameCount;
    }
};

}  // namespace bw
