#pragma once
// One player's draw in one round, as the match measured it: what the game summary, the table of
// fastest draws and the draw history are made of.
#include <cstdint>
#include <string_view>

namespace bw {

enum class DrawRank : std::uint8_t { Fast, Medium, Slow };

// The rank call's zones of a reading: fast from 81, medium from 50, slow below.
DrawRank RankOfReading(float reading);
std::string_view DrawRankName(DrawRank rank);  // "fast", "medium", "slow"

// What a draw was timed from: the bell's sound (its play call plus the device's latency), the
// visual bell's first flash frame presented, or the first frame presented after a bell that
// made no sound.
enum class DrawCue : std::uint8_t { Sound, Light, Frame };
std::string_view DrawCueName(DrawCue cue);  // "sound", "light", "frame"

struct DrawResult {
    int round = 0;      // 1..10 within the game
    int player = 0;     // 1 or 2
    double drawMs = 0;  // from the bell heard to the fire, milliseconds, at least 0
    float reading = 0;  // the dial for this draw: 107 x (1 - seconds), at least 0
    DrawRank rank = DrawRank::Slow;
    DrawCue cue = DrawCue::Sound;
};

}  // namespace bw
