#include "game/reaction.h"

#include <cmath>

namespace bw {

float NeedleReading(double seconds) {
    if (seconds <= 0) return kNeedleFullScale;
    const double value = kNeedleFullScale * (1.0 - seconds);
    return value > 0 ? static_cast<float>(value) : 0.0f;
}

std::int64_t DrawMilliseconds(std::int64_t drawUs) {
    if (drawUs <= 0) return 0;
    return (drawUs + 500) / 1000;
}

std::int16_t RankNumber(double r) {
    // nearbyint rounds in the current mode, which the program never changes: half to even.
    auto n = static_cast<std::int16_t>(std::nearbyint(r * 3.5));
    if (n < 1) n = 1;
    return n;
}

}  // namespace bw
