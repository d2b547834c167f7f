#pragma once
// The six MP3 playback channels as the game sees them. Every operation returns true on
// success; no caller needs to look, a failure only means silence.
#include <cstdint>
#include <string>

namespace bw {

// The channels by what they play; the numbers are the channels' own (1 to 6).
enum class Channel : std::uint8_t {
    Music = 1,   // background music
    Cue = 2,     // announcer and cabinet cues
    P1Cock = 3,  // player 1's gun
    P1Shot = 4,
    P2Cock = 5,  // player 2's gun
    P2Shot = 6,
};
inline constexpr Channel kAllChannels[] = {Channel::Music,  Channel::Cue,    Channel::P1Cock,
                                           Channel::P1Shot, Channel::P2Cock, Channel::P2Shot};

// The groups whose loudness the operator sets. The music channel is music and the four gun
// channels are effects; the cue channel plays both the announcer's calls (intro, rank calls,
// game over) and the cabinet's own cues (coin, bell), so its group is set per cue.
enum class SoundGroup : std::uint8_t { Music, Announcer, Effects };

// Each group's loudness in per cent of full: gain = volume / 100.
struct SoundVolumes {
    int music = 100, announcer = 100, effects = 100;

    double Gain(SoundGroup group) const;
    friend bool operator==(const SoundVolumes&, const SoundVolumes&) = default;
};

inline double SoundVolumes::Gain(SoundGroup group) const {
    const int volume = group == SoundGroup::Music       ? music
                       : group == SoundGroup::Announcer ? announcer
                                                        : effects;
    return volume <= 0 ? 0.0 : volume >= 100 ? 1.0 : volume / 100.0;
}

class SoundChannels {
public:
    virtual ~SoundChannels() = default;
    virtual bool Release(Channel channel) = 0;
    virtual bool LoadMP3(Channel channel, const std::string& path) = 0;
    virtual bool SetAttenuation(Channel channel, int volume) = 0;  // 0 full .. -100, half-dB
    // A factor on the channel's loudness, 0 to 1 (a group's volume / 100), on top of the
    // playback volume; it stays with the channel through every LoadMP3. False outside 0..1.
    virtual bool SetChannelGain(Channel channel, double gain) = 0;
    virtual bool PlayMP3(Channel channel) = 0;
    virtual bool StopMP3(Channel channel) = 0;
    virtual bool RewindMP3(Channel channel) = 0;
    virtual bool RestartIfEnded(Channel channel) = 0;
    // The output latency of the sound device now, in microseconds: a sound played now is heard
    // that much later. False without a sound device (or one that does not say).
    virtual bool OutputLatencyUs(std::int64_t& /*us*/) { return false; }
    // The decoded length of the file loaded on the channel, in microseconds. False when the
    // channel holds no file it could open (or the channels play nothing).
    virtual bool LengthUs(Channel /*channel*/, std::int64_t& /*us*/) { return false; }
};

}  // namespace bw
