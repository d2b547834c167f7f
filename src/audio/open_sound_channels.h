#pragma once
// The game's sound channels on the machine's default sound device.
#include <memory>
#include <string>

#include "audio/sound_channels.h"

namespace bw {

// Opens the default sound device with a short mixing period and returns the six channels on
// it. Without a usable device it returns channels that play nothing and fail quietly, and sets
// whyOff to one line saying why (empty when sound is on). Never throws or exits. Destroying the
// result stops every channel and closes the device (which also finishes a wave capture).
std::unique_ptr<SoundChannels> OpenSoundChannels(std::string& whyOff);

}  // namespace bw
