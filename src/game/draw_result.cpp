#include "game/draw_result.h"

namespace bw {

DrawRank RankOfReading(float reading) {
    // The rank call tests fast, then medium, then slow, and the last file loaded stays.
    if (reading < 50.0f) return DrawRank::Slow;
    if (reading < 81.0f) return DrawRank::Medium;
    return DrawRank::Fast;
}

std::string_view DrawRankName(DrawRank rank) {
    switch (rank) {
        case DrawRank::Fast:
            return "fast";
        case DrawRank::Medium:
            return "medium";
        case DrawRank::Slow:
            return "slow";
    }
    return "?";
}

std::string_view DrawCueName(DrawCue cue) {
    switch (cue) {
        case DrawCue::Sound:
            return "sound";
        case DrawCue::Light:
            return "light";
        case DrawCue::Frame:
            return "frame";
    }
    return "?";
}

}  // namespace bw
