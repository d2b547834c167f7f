#pragma once
// Reaction timing: the needle sweep and the rank call's number.
//
// At the bell the needle jumps to 107 (full scale) and falls by 107 / Fps each waiting frame;
// the reading when the first shot registers is the result. Readings above 80 are fast, from
// 50 to 80 medium, below 50 slow (see Match::PlayRankSound for the exact overlaps).
#include <cstdint>

namespace bw {

constexpr float kNeedleFullScale = 107.0f;

// One step of the sweep: value - 107 / fps computed in double precision and kept as a float.
// A value at or below 0 stays; so does any value while fps is 0 (the step fails and is dropped).
float NeedleStep(float value, std::int16_t fps);

// The rank file number for a draw r in [0, 1): r x 3.5 rounded half to even, at least 1.
std::int16_t RankNumber(double r);

}  // namespace bw
