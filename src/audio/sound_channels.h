#pragma once
// The six MP3 playback channels as the game sees them. Channel 1 is the music, 2 the announcer
// and cabinet cues, 3 and 5 the players' cock sounds, 4 and 6 their shots. Every operation
// returns true on success; no caller needs to look, a failure only means silence.
#include <string>

namespace bw {

class SoundChannels {
public:
    virtual ~SoundChannels() = default;
    virtual bool TerminateEngine(int channel) = 0;
    virtual bool LoadMP3(int channel, const std::string& path) = 0;
    virtual bool SetPlayBackVolume(int channel, int volume) = 0;  // 0 full .. -100, half-dB units
    virtual bool PlayMP3(int channel) = 0;
    virtual bool StopMP3(int channel) = 0;
    virtual bool RewindMP3(int channel) = 0;
    virtual bool LoopMP3(int channel) = 0;
};

// Plays nothing; every operation fails quietly like a channel with no file.
class SilentSoundChannels final : public SoundChannels {
public:
    bool TerminateEngine(int) override { return true; }
    bool LoadMP3(int, const std::string&) override { return false; }
    bool SetPlayBackVolume(int, int) override { return true; }
    bool PlayMP3(int) override { return false; }
    bool StopMP3(int) override { return false; }
    bool RewindMP3(int) override { return false; }
    bool LoopMP3(int) override { return false; }
};

}  // namespace bw
