#pragma once
// The six sound channels over a media platform. Each channel holds one player (its graph, with
// its volume and its position), absent while the channel is empty. A file that cannot be
// opened leaves the graph alone: running it plays nothing and succeeds, while volume, stop
// (its seek), rewind and the restart of an ended track fail quietly.
#include <array>
#include <memory>
#include <string>

#include "core/media_player.h"
#include "core/sound_channels.h"

namespace bw {

inline constexpr int kChannelCount = 6;
// The device's volume is the program's value times this, in hundredths of a decibel.
inline constexpr long kVolumeScale = 50;

class SoundChannelSet final : public SoundChannels {
public:
    explicit SoundChannelSet(std::unique_ptr<MediaPlatform> platform);
    ~SoundChannelSet() override;  // releases the channels, then the platform
    SoundChannelSet(const SoundChannelSet&) = delete;
    SoundChannelSet& operator=(const SoundChannelSet&) = delete;

    bool Release(Channel channel) override;
    bool LoadMP3(Channel channel, const std::string& path) override;
    bool SetAttenuation(Channel channel, int volume) override;
    bool SetChannelGain(Channel channel, double gain) override;
    bool PlayMP3(Channel channel) override;
    bool StopMP3(Channel channel) override;
    bool RewindMP3(Channel channel) override;
    bool RestartIfEnded(Channel channel) override;
    bool OutputLatencyUs(std::int64_t& us) override;
    bool LengthUs(Channel channel, std::int64_t& us) override;

private:
    // Lives from LoadMP3 to the next LoadMP3 or Release of the same channel.
    struct SoundChannel {
        std::unique_ptr<MediaGraph> graph;  // the player
        MediaAudio* audio = nullptr;        // its volume and pan, owned by the graph
        MediaPosition* position = nullptr;  // its position, owned by the graph
    };
    // Whole program: each channel's gain, given to every player built on it.
    std::array<double, kChannelCount> gains_{1, 1, 1, 1, 1, 1};

    SoundChannel* Find(Channel channel);  // null outside 1..6

    std::unique_ptr<MediaPlatform> platform_;  // declared first: outlives the channels
    std::array<SoundChannel, kChannelCount> channels_;
};

}  // namespace bw
