#pragma once
// The game's sound channels on the machine's default sound device.
#include <memory>
#include <string>

#include "core/sound_channels.h"

namespace bw {

// Opens the default sound device with a short mixing period and returns the six channels on
// it. Without a usable device it returns channels that play nothing and fail quietly, and sets
// whyOff to one line saying why (empty when sound is on). Never throws or exits. Destroying the
// result stops every channel and closes the device (which also finishes a wave capture).
std::unique_ptr<SoundChannels> OpenSoundChannels(std::string& whyOff);

// The same, and when sound is on, facts for traces and measurements: the device's clock right
// after opening (seconds of sound mixed so far) and its mixing rate, period and latency.
struct SoundDeviceReport {
    double clockSeconds = -1;
    int frequency = 0, periodFrames = 0;
    double latencyMs = -1;
};
std::unique_ptr<SoundChannels> OpenSoundChannels(std::string& whyOff, SoundDeviceReport& report);

}  // namespace bw
