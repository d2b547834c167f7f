// The needle sweep, the draw times and the rank call of a round.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/sound_channels.h"
#include "game/match.h"
#include "game/reaction.h"
#include "settings/game_settings.h"

namespace bw {

void Match::UpdateNeedle(std::int64_t presentUs) {
    UpdateBellFlash(presentUs);
    if (state_ != MatchState::WaitingForFire) return;
    game_.NeedleValue = bellHeardUs_ == kNoTime
                            ? kNeedleFullScale
                            : NeedleReading(static_cast<double>(presentUs - bellHeardUs_) / 1e6);
}

// The flash shows in every frame whose presentation falls within kBellFlashUs of its first.
void Match::UpdateBellFlash(std::int64_t presentUs) {
    if (game_.BellFlash && flashShownUs_ != kNoTime && presentUs - flashShownUs_ >= kBellFlashUs)
        game_.BellFlash = false;
}

void Match::FramePresented(std::int64_t presentedUs) {
    if (game_.BellFlash && flashShownUs_ == kNoTime) flashShownUs_ = presentedUs;
    if (!heardAtNextFrame_ || state_ != MatchState::WaitingForFire) return;
    // No sound, or the visual bell: the bell is "heard" when the needle at full scale (and the
    // flash) is first seen.
    heardAtNextFrame_ = false;
    bellHeardUs_ = presentedUs;
    Trace("bell", "heard=" + std::to_string(bellHeardUs_) +
                      (cue_ == DrawCue::Light ? " from=light" : " from=frame"));
}

// At the waiting tick that finds a shot: each player's draw time from the fire's time stamp,
// rounded once to the millisecond the readout shows, and the dial frozen at the earlier draw.
void Match::RegisterDraws() {
    // Without a presented frame yet (no frame loop), the bell's tick stands for its sound.
    const std::int64_t heard = bellHeardUs_ != kNoTime ? bellHeardUs_ : bellPlayUs_;
    auto seconds = [heard](std::int64_t fireUs) {
        return static_cast<double>(DrawMilliseconds(fireUs - heard)) / 1000.0;
    };
    game_.P1DrawSeconds = game_.P1Fired ? seconds(p1FireUs_) : -1;
    game_.P2DrawSeconds = game_.P2Fired ? seconds(p2FireUs_) : -1;
    double earliest = game_.P1Fired ? game_.P1DrawSeconds : game_.P2DrawSeconds;
    if (game_.P1Fired && game_.P2Fired)
        earliest = std::min(game_.P1DrawSeconds, game_.P2DrawSeconds);
    game_.NeedleValue = NeedleReading(earliest);

    std::string detail;
    if (trace_) {
        char text[96];
        std::snprintf(text, sizeof text, "p1=%d p2=%d waitingTicks=%d needle=%.9g",
                      game_.P1Fired ? 1 : 0, game_.P2Fired ? 1 : 0, waitingTicks_,
                      static_cast<double>(game_.NeedleValue));
        detail = text;
    }
    const int round = kRoundsPerGame - game_.match.RoundsLeft + 1;
    for (int player = 1; player <= 2; ++player) {
        const double t = player == 1 ? game_.P1DrawSeconds : game_.P2DrawSeconds;
        if (t < 0) continue;
        DrawResult draw;
        draw.round = round;
        draw.player = player;
        draw.drawMs = static_cast<double>(std::llround(t * 1000.0));  // whole ms already
        draw.reading = NeedleReading(t);
        draw.rank = RankOfReading(draw.reading);
        draw.cue = cue_;
        if (drawHook_) drawHook_(draw);
        if (trace_) {
            char text[48];
            std::snprintf(text, sizeof text, " draw_ms_p%d=%.3f", player, draw.drawMs);
            detail += text;
        }
    }
    if (trace_) trace_("shot", detail);
}

// Three independent tests with the same number: readings strictly between 80 and 81, or
// between 49 and 50, load two files in turn on channel 2 and the second one stays.
void Match::PlayRankSound() {
    if (!settings_.AnnouncersOn) return;
    const double r = random_ ? random_() : defaultRandom_.Next();
    const std::string n = std::to_string(RankNumber(r));
    const float reading = game_.NeedleValue;
    auto call = [&](std::string_view rank) {
        const std::string path = SoundFx(std::string(rank) + "/" + std::string(rank) + n + ".mp3");
        Trace("rank", path);
        PlayCue(path, SoundGroup::Announcer);
    };
    if (reading > 80.0f) call("fast");
    if (reading > 49.0f && reading < 81.0f) call("medium");
    if (reading < 50.0f) call("slow");
}

}  // namespace bw
