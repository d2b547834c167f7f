#pragma once
// The figures of a finished game, per player: the draw of each of the ten rounds (none where the
// player did not fire), the best and the median draw, and how many were fast, medium and slow.
#include <array>
#include <optional>
#include <vector>

#include "game/draw_result.h"
#include "game/game_state.h"

namespace bw {

constexpr int kSummaryRounds = kRoundsPerGame;

struct RoundDraw {
    double drawMs = 0;
    DrawRank rank = DrawRank::Slow;
    DrawCue cue = DrawCue::Sound;
};

struct PlayerSummary {
    int player = 0;                                               // 1 or 2
    std::array<std::optional<RoundDraw>, kSummaryRounds> rounds;  // index = round - 1
    std::optional<double> bestMs, medianMs;                       // none without a draw
    std::array<int, 3> rankCounts{};                              // fast, medium, slow
    int lightCues = 0;  // draws timed from the visual bell's flash
    int Draws() const { return rankCounts[0] + rankCounts[1] + rankCounts[2]; }
};

// One summary per player of the game (1 or 2), from that game's draws in any order. A draw of
// a round outside 1..10 or of another player is left out. The median of an even count is the
// mean of the middle two.
std::vector<PlayerSummary> SummarizeGame(const std::vector<DrawResult>& draws, int playerCount);

}  // namespace bw
