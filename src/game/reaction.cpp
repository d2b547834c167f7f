#include "game/reaction.h"

#include <cmath>

namespace bw {

float NeedleStep(float value, std::int16_t fps) {
    if (!(value > 0.0f)) return value;
    if (fps == 0) return value;  // division by zero: the step fails, the reading stays
    return static_cast<float>(static_cast<double>(value) - 107.0 / static_cast<double>(fps));
}

std::int16_t RankNumber(double r) {
    // nearbyint rounds in the current mode, which the program never changes: half to even.
    auto n = static_cast<std::int16_t>(std::nearbyint(r * 3.5));
    if (n < 1) n = 1;
    return n;
}

}  // namespace bw
