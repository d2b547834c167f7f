#pragma once
// The announcer's calls as text at the cabinet: with captions on, each call played on the cue
// channel that has a line in "sound fx/captions.txt" shows it for the sound's decoded length;
// the next cue on the channel (a coin, the bell, another call) ends it. Lives as long as the
// main window.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "audio/captions_file.h"
#include "core/clock.h"
#include "core/sound_channels.h"
#include "render/caption_overlay.h"

namespace bw {

// Without a decoded length (no sound device, a file that does not open) a caption stays for a
// reading time: this much, and kCaptionUsPerLetter for each letter.
inline constexpr std::int64_t kCaptionReadingUs = 1'500'000;
inline constexpr std::int64_t kCaptionUsPerLetter = 60'000;

class CaptionStation {
public:
    CaptionStation(std::filesystem::path captionsFile, const Clock& clock, SoundChannels& sound);

    // Captions on or off; the file is read the first time they are turned on, and what is wrong
    // with it is said on standard error then.
    void SetOn(bool on);
    // A cue played on the cue channel (Match's cue hook).
    void OnCue(std::string_view soundFx, SoundGroup group);
    // The caption to show in this frame, or null.
    const Caption* Frame();

private:
    std::filesystem::path file_;
    const Clock& clock_;
    SoundChannels& sound_;
    bool on_ = false;
    std::optional<CaptionsFile> captions_;  // read once, when first on
    std::set<std::string, std::less<>> saidMissing_;
    Caption caption_;
    std::int64_t untilUs_ = 0;  // shown while the clock is before this
    bool showing_ = false;
};

}  // namespace bw
