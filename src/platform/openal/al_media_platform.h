#pragma once
// Players over OpenAL Soft (one source per player) and libmpg123. Short files are decoded whole
// into one buffer, so running or seeking them decodes nothing and touches no file: the files
// handed to KeepDecoded once, when the sound opens, and any other short file when a player is
// built for it. Long files (the music) stream through a small queue of buffers that a decoding
// thread of this platform keeps filled. Every player and the platform may be used from one
// thread at a time each; the platform's own thread and the players never see each other's AL
// errors.
//
// The device is opened with the short mixing period (kPeriodFrames x kPeriods) that
// PrepareSoundLibraries (sound_library_setup.h) puts in OpenAL Soft's configuration at
// start-up; without it, OpenAL Soft's own period.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/media_player.h"

namespace bw {

// Mixing period the device asks for: 256 frames x 3 periods, about 12.6 ms of device latency
// at 44.1 kHz.
inline constexpr int kPeriodFrames = 256;
inline constexpr int kPeriods = 3;
// Files of at most this many samples (frames x channels) are decoded whole when built;
// longer ones stream. 10 s of mono at 44.1 kHz, about 0.9 MB of PCM.
inline constexpr long kWholeDecodeMaxSamples = 441000;

struct AlDeviceFacts {
    std::string name;
    int frequency = 0;     // mixing rate, frames per second
    int periodFrames = 0;  // frames per mixing period
    double latencyMs = 0;  // device latency that OpenAL Soft reports (-1: not reported)
};

class AlMediaPlatform final : public MediaPlatform {
public:
    // Opens the default playback device. Null, with a one-line reason in whyNot, when there is
    // no device or it refuses to open.
    static std::unique_ptr<AlMediaPlatform> Open(std::string& whyNot);
    ~AlMediaPlatform() override;  // stops every player's stream and closes the device
    AlMediaPlatform(const AlMediaPlatform&) = delete;
    AlMediaPlatform& operator=(const AlMediaPlatform&) = delete;

    std::unique_ptr<MediaGraph> CreateGraph() override;
    // Decodes each file that is short enough (kWholeDecodeMaxSamples) whole onto the device,
    // where players built for that path later play it from memory, even if the file is gone by
    // then. Files that are missing, longer or not MP3 are left to be read when played. Returns
    // the bytes of PCM kept.
    std::size_t KeepDecoded(const std::vector<std::string>& files);
    bool OutputLatencyUs(std::int64_t& us) override;  // ALC_DEVICE_LATENCY_SOFT
    AlDeviceFacts DeviceFacts() const;
    // Seconds of sound the device has mixed since it opened (-1: not reported). Where this reads
    // t, a player started now is heard from t of the device's output on.
    double DeviceClockSeconds() const;

    struct Impl;

private:
    explicit AlMediaPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace bw
