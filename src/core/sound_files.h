#pragma once
// Where the game's sounds lie in the program folder: every cue below "sound fx", the music in
// "music". The one place that spells these paths.
#include <string>
#include <string_view>

namespace bw {

inline constexpr std::string_view kSoundFxFolder = "sound fx";

// programFolder (no trailing separator) + "/sound fx/" + file ("bell.mp3", "fast/fast1.mp3").
std::string SoundFxPath(std::string_view programFolder, std::string_view file);
// The background music.
std::string MusicPath(std::string_view programFolder);

}  // namespace bw
