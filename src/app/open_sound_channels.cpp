#include "app/open_sound_channels.h"

#include "audio/sound_channel_set.h"
#include "platform/openal/al_media_platform.h"
#include "standins/silent_sound_channels.h"

namespace bw {

std::unique_ptr<SoundChannels> OpenSoundChannels(std::string& whyOff, SoundDeviceReport& report) {
    whyOff.clear();
    std::unique_ptr<AlMediaPlatform> platform = AlMediaPlatform::Open(whyOff);
    if (platform == nullptr) return std::make_unique<SilentSoundChannels>();
    const AlDeviceFacts facts = platform->DeviceFacts();
    report.frequency = facts.frequency;
    report.periodFrames = facts.periodFrames;
    report.latencyMs = facts.latencyMs;
    report.clockSeconds = platform->DeviceClockSeconds();
    return std::make_unique<SoundChannelSet>(std::move(platform));
}

std::unique_ptr<SoundChannels> OpenSoundChannels(std::string& whyOff) {
    SoundDeviceReport ignored;
    return OpenSoundChannels(whyOff, ignored);
}

}  // namespace bw
