/*
 * Builds one summary per player from a game's draws, each draw placed in its round's slot. The
 * times are then sorted to give the best and the median. A player count outside 1 to 2 is clamped,
 * and a later draw for the same round replaces the earlier one.
 */
#include "records/draw_summary.h"

#include <algorithm>

namespace bw {

std::vector<PlayerSummary> SummarizeGame(const std::vector<DrawResult>& draws, int playerCount) {
    std::vector<PlayerSummary> out;
    for (int player = 1; player <= std::clamp(playerCount, 1, 2); ++player) {
        PlayerSummary summary;
        summary.player = player;
        for (const DrawResult& draw : draws) {
            if (draw.player != player || draw.round < 1 || draw.round > kSummaryRounds) continue;
            summary.rounds[static_cast<std::size_t>(draw.round - 1)] =
                RoundDraw{draw.drawMs, draw.rank, draw.cue};
        }
        std::vector<double> times;
        for (const auto& round : summary.rounds) {
            if (!round) continue;
            times.push_back(round->drawMs);
            ++summary.rankCounts[static_cast<std::size_t>(round->rank)];
            if (round->cue == DrawCue::Light) ++summary.lightCues;
        }
        if (!times.empty()) {
            std::sort(times.begin(), times.end());
            summary.bestMs = times.front();
            const std::size_t n = times.size();
            // Four draws of 180, 200, 210 and 250 give (200 + 210) / 2 = 205.
            summary.medianMs = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        }
        out.push_back(summary);
    }
    return out;
}

}  // namespace bw
