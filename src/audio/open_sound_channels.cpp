/*
 * Clears whyOff, then tries to open the platform. On failure it returns silent channels with
 * whyOff as Open left it; otherwise it hands the platform to ModDirectShow.
 */
#include "audio/open_sound_channels.h"

#include "audio/mod_direct_show.h"
#include "platform/audio/al_media_platform.h"

namespace bw {

std::unique_ptr<SoundChannels> OpenSoundChannels(std::string& whyOff) {
    whyOff.clear();
    std::unique_ptr<AlMediaPlatform> platform = AlMediaPlatform::Open(whyOff);
    if (platform == nullptr) return std::make_unique<SilentSoundChannels>();
    return std::make_unique<ModDirectShow>(std::move(platform));
}

}  // namespace bw
