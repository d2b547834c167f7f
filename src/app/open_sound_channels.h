#pragma once
// The game's sound channels on the machine's default sound device.
#include <cstddef>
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
// after opening (seconds of sound mixed so far), its mixing rate, period and latency, and the
// bytes of PCM the cues decoded ahead hold.
struct SoundDeviceReport {
    double clockSeconds = -1;
    int frequency = 0, periodFrames = 0;
    double latencyMs = -1;
    std::size_t cueBytes = 0;
};
std::unique_ptr<SoundChannels> OpenSoundChannels(std::string& whyOff, SoundDeviceReport& report);

// The same, and every cue and call below programFolder's "sound fx" (everything but the music)
// is decoded now, on the calling thread, and kept in memory: loading and playing one later reads
// and decodes nothing, even if its file has gone since. The music streams from its file.
std::unique_ptr<SoundChannels> OpenSoundChannels(const std::string& programFolder,
                                                 std::string& whyOff, SoundDeviceReport& report);

}  // namespace bw
