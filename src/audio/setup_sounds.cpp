#include "audio/setup_sounds.h"

namespace bw {

void SetupSounds(SoundChannels& channels, const GameSettings& settings,
                 const std::string& programFolder) {
    if (!settings.SoundFxOn) return;
    const std::string folder = programFolder + kSoundFxFolder;
    channels.LoadMP3(Channel::P1Cock, folder + kCockGunFile);
    channels.LoadMP3(Channel::P2Cock, folder + kCockGunFile);
    channels.LoadMP3(Channel::P1Shot, folder + kShotFile);
    channels.LoadMP3(Channel::P2Shot, folder + kShotFile);
}

}  // namespace bw
