#pragma once
// The media seam under the sound channels: one player built for one file, shaped like a
// filter graph with its three controls. AlMediaPlatform (al_media_platform.h) is the real one
// over OpenAL Soft and libmpg123; tests use stand-ins.
//
// Units: positions and durations in seconds; volume in hundredths of a decibel (0 full,
// -10000 quietest); balance in hundredths of a decibel (-10000 left only .. 10000 right only).
#include <cstdint>
#include <memory>
#include <string>

namespace bw {

// Volume and balance of a built player.
class MediaAudio {
public:
    virtual ~MediaAudio() = default;
    virtual bool SetVolume(long volume) = 0;  // false outside -10000..0
    virtual bool SetPan(long balance) = 0;    // false outside -10000..10000
    // A factor on the loudness the volume gives, 0 to 1; false outside.
    virtual bool SetGain(double gain) = 0;
};

// Rate, position and duration of a built player.
class MediaPosition {
public:
    virtual ~MediaPosition() = default;
    virtual bool SetRate(double rate) = 0;  // 1.0 normal speed; false unless > 0
    virtual bool Seek(double seconds) = 0;
    virtual bool CurrentPosition(double& seconds) = 0;
    virtual bool Duration(double& seconds) = 0;
};

// One player. Created empty; Open builds the playback chain for one file. Until a file
// has been rendered the graph runs and stops (playing nothing) but has no audio or position
// control. After the end of the file a running player still counts as running, with its
// position at the duration, so seeking back makes it play again.
class MediaGraph {
public:
    virtual ~MediaGraph() = default;
    virtual bool Open(const std::string& path) = 0;  // false: missing or not decodable
    virtual bool Run() = 0;                          // start or resume at the position
    virtual bool Stop() = 0;                         // stop, keeping the position
    // Owned by the graph and valid while it lives; null until a file has been rendered.
    virtual MediaAudio* Audio() = 0;
    virtual MediaPosition* Position() = 0;
};

// Makes players. Returns null when no player can be made.
class MediaPlatform {
public:
    virtual ~MediaPlatform() = default;
    virtual std::unique_ptr<MediaGraph> CreateGraph() = 0;
    // The output latency the device reports now: how long after a player starts its first
    // sample is heard. False when the device does not say.
    virtual bool OutputLatencyUs(std::int64_t& /*us*/) { return false; }
};

}  // namespace bw
