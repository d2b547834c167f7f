#pragma once
// Reaction timing: the dial's reading for a draw time and the rank call's number.
//
// At the bell the needle jumps to 107 (full scale) and falls at 107 units per second of the
// time since the bell is heard; the reading when the first shot registers is the draw's. Readings
// from 81 are fast, from 50 medium, below 50 slow (see Match::PlayRankSound for the exact
// overlaps).
#include <cstdint>

namespace bw {

constexpr float kNeedleFullScale = 107.0f;

// The dial for a time since the bell is heard: 107 x (1 - seconds) computed in double and
// kept as a float, held between 0 and 107 (a time before the bell is heard reads 107).
float NeedleReading(double seconds);

// A draw of drawUs microseconds (from the bell heard to the fire) in whole milliseconds, as
// the readout shows it: rounded to the nearest, halves up, at least 0. The reading, the rank
// and the records all start from this one figure.
std::int64_t DrawMilliseconds(std::int64_t drawUs);

// The rank file number for a draw r in [0, 1): r x 3.5 rounded half to even, at least 1.
std::int16_t RankNumber(double r);

}  // namespace bw
