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

class SoundChannels {
public:
    virtual ~SoundChannels() = default;
    virtual bool TerminateEngine(Channel channel) = 0;
    virtual bool LoadMP3(Channel channel, const std::string& path) = 0;
    virtual bool SetPlayBackVolume(Channel channel, int volume) = 0;  // 0 full .. -100, half-dB
    virtual bool PlayMP3(Channel channel) = 0;
    virtual bool StopMP3(Channel channel) = 0;
    virtual bool RewindMP3(Channel channel) = 0;
    virtual bool LoopMP3(Channel channel) = 0;
    // The output latency of the sound device now, in microseconds: a sound played now is heard
    // that much later. False without a sound device (or one that does not say).
    virtual bool OutputLatencyUs(std::int64_t& /*us*/) { return false; }
};

}  // namespace bw
