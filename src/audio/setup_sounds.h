#pragma once
// Preloading of the gun sounds, so that a trigger only seeks and runs a built player.
#include <string>

#include "core/sound_channels.h"
#include "settings/game_settings.h"

namespace bw {

// The gun sounds' files below "sound fx".
inline constexpr const char* kCockGunFile = "cock gun.mp3";
inline constexpr const char* kShotFile = "shot.mp3";

// When SoundFxOn, loads channel 3 and 5 with "cock gun.mp3" and channel 4 and 6 with
// "shot.mp3" (in the order 3, 5, 4, 6) from the program folder's "sound fx" (sound_files.h). A
// failed load does not stop the others; with SoundFxOn false nothing is loaded.
void SetupSounds(SoundChannels& channels, const GameSettings& settings,
                 const std::string& programFolder);

}  // namespace bw
