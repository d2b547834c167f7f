#include "audio/setup_sounds.h"

namespace bw {

void SetupSounds(SoundChannels& channels, const GameSettings& settings,
                 const std::string& programFolder) {
    if (!settings.SoundFxOn) return;
    const std::string folder = programFolder + kSoundFxFolder;
    channels.LoadMP3(3, folder + kCockGunFile);
    channels.LoadMP3(5, folder + kCockGunFile);
    channels.LoadMP3(4, folder + kShotFile);
    channels.LoadMP3(6, folder + kShotFile);
}

}  // namespace bw
