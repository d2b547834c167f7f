/*
 * Turns announcer cues into timed captions. SetOn reads the captions file the first time captions
 * go on. OnCue looks each announcer cue up in that file and starts a caption that lasts for the
 * cue channel's decoded length, or for a reading time when there is no length. Frame checks the
 * clock each frame and ends the caption once its time is up. Any cue passed to OnCue clears the
 * caption already showing, even when the new cue brings no caption of its own.
 */
#include "app/caption_station.h"

#include <cstdio>

#include "app/say.h"

namespace bw {

namespace {

// A rank call lies in its rank's folder: "fast/fast1.mp3".
std::optional<DrawRank> RankOfCall(std::string_view soundFx) {
    // The first rank whose folder starts the path wins; a path outside all three folders gives no
    // rank.
    for (const DrawRank rank : {DrawRank::Fast, DrawRank::Medium, DrawRank::Slow}) {
        std::string folder(RankWord(rank));
        // Shifts each character by 'a' - 'A', which lowercases capital letters, to build the
        // folder prefix that the cue's path is matched against.
        for (char& c : folder) c = static_cast<char>(c - 'A' + 'a');
        folder += '/';
        if (soundFx.starts_with(folder)) return rank;
    }
    return std::nullopt;
}

}  // namespace

CaptionStation::CaptionStation(std::filesystem::path captionsFile, const Clock& clock,
                               SoundChannels& sound)
    : file_(std::move(captionsFile)), clock_(clock), sound_(sound) {}

void CaptionStation::SetOn(bool on) {
    on_ = on;
    // Turning captions off hides the caption at once, but the file stays loaded: turning them on
    // again neither reads it again nor repeats its messages.
    if (!on_) showing_ = false;
    if (on_ && !captions_) {
        captions_ = ReadCaptionsFile(file_);
        // These are said only here, when the file is read, so each problem in it is reported once
        // per run.
        for (const std::string& message : captions_->messages) Say(message);
    }
}

void CaptionStation::OnCue(std::string_view soundFx, SoundGroup group) {
    showing_ = false;  // a new cue replaces the call on the channel
    if (!on_ || group != SoundGroup::Announcer) return;
    const auto found = captions_->texts.find(soundFx);
    if (found == captions_->texts.end()) {
        // A missing file was said once already.
        const bool fileRead = !captions_->texts.empty() || captions_->messages.empty();
        // The set holds every call already reported, so each missing call is reported at most
        // once.
        if (fileRead && saidMissing_.emplace(soundFx).second)
            Say(file_.string() + " has no line for \"" + std::string(soundFx) +
                "\": that call shows no caption");
        return;
    }
    caption_ = Caption{.rank = RankOfCall(soundFx), .text = found->second};
    std::int64_t lengthUs = 0;
    // Used when the channel gives no length, or a length of zero or less. For example, a 20-letter
    // line stays 1.5 s + 20 × 60 ms = 2.7 s.
    if (!sound_.LengthUs(Channel::Cue, lengthUs) || lengthUs <= 0)
        lengthUs = kCaptionReadingUs +
                   kCaptionUsPerLetter * static_cast<std::int64_t>(caption_.text.size());
    untilUs_ = clock_.NowUs() + lengthUs;
    showing_ = true;
}

const Caption* CaptionStation::Frame() {
    // Expiry is checked only when a frame asks, so the caption is hidden at the first frame at or
    // after untilUs_.
    if (showing_ && clock_.NowUs() >= untilUs_) showing_ = false;
    return showing_ ? &caption_ : nullptr;
}

}  // namespace bw
