/*
 * Builds the two file paths once and reuses each for both players' channels. The load results go
 * unchecked, so every load is tried.
 */
#include "audio/setup_sounds.h"

#include "core/sound_files.h"

namespace bw {

void SetupSounds(SoundChannels& channels, const GameSettings& settings,
                 const std::string& programFolder) {
    if (!settings.SoundFxOn) return;
    const std::string cock = SoundFxPath(programFolder, kCockGunFile);
    const std::string shot = SoundFxPath(programFolder, kShotFile);
    channels.LoadMP3(Channel::P1Cock, cock);
    channels.LoadMP3(Channel::P2Cock, cock);
    channels.LoadMP3(Channel::P1Shot, shot);
    channels.LoadMP3(Channel::P2Shot, shot);
}

}  // namespace bw
