#pragma once
// Sound channels that play nothing: the game without a sound device, and tests. Every operation
// fails quietly like a channel with no file.
#include "core/sound_channels.h"

namespace bw {

class SilentSoundChannels : public SoundChannels {
public:
    bool Release(Channel) override { return true; }
    bool LoadMP3(Channel, const std::string&) override { return false; }
    bool SetAttenuation(Channel, int) override { return true; }
    bool SetChannelGain(Channel, double) override { return true; }
    bool PlayMP3(Channel) override { return false; }
    bool StopMP3(Channel) override { return false; }
    bool RewindMP3(Channel) override { return false; }
    bool RestartIfEnded(Channel) override { return false; }
    bool LengthUs(Channel, std::int64_t&) override { return false; }
};

}  // namespace bw
