// The needle sweep and the rank call of a round.
#include <string>

#include "core/sound_channels.h"
#include "game/match.h"
#include "game/reaction.h"
#include "settings/game_settings.h"

namespace bw {

void Match::UpdateNeedle() {
    s_.NeedleValue = NeedleStep(s_.NeedleValue, s_.Fps);
}

// Three independent tests with the same number: readings strictly between 80 and 81, or
// between 49 and 50, load two files in turn on channel 2 and the second one stays.
void Match::PlayRankSound() {
    if (!settings_.AnnouncersOn) return;
    const double r = random_ ? random_() : defaultRandom_.Next();
    const std::string n = std::to_string(RankNumber(r));
    const float reading = s_.NeedleValue;
    auto call = [&](std::string_view rank) {
        std::string path = programFolder_ + "/sound fx/";
        path += rank;
        path += '/';
        path += rank;
        path += n;
        path += ".mp3";
        Trace("rank", path);
        PlayCue(path);
    };
    if (reading > 80.0f) call("fast");
    if (reading > 49.0f && reading < 81.0f) call("medium");
    if (reading < 50.0f) call("slow");
}

}  // namespace bw
