#pragma once
// A cabinet on the bench: the match, its cameras and timers on a virtual clock, a recording
// sound stand-in and a mouse. One Frame() is one pass of the frame loop at 60 frames per
// second: the clock moves on 16.667 ms, the input of that frame is handled, then the timers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_channels.h"
#include "game/game_state.h"
#include "game/match.h"
#include "platform/buffered_mouse.h"
#include "platform/clock.h"
#include "platform/recording_device.h"
#include "platform/timer.h"
#include "render/cameras.h"
#include "settings/game_settings.h"

namespace bw::test {

// Logs every channel operation as text ("LoadMP3(2,/bw/sound fx/bell.mp3)"); LoopMP3, called
// every frame, is only counted.
class RecordingSound final : public SoundChannels {
public:
    std::vector<std::string> log;
    long loopCalls = 0;
    bool record = true;

    bool TerminateEngine(int c) override {
        return Add("TerminateEngine(" + std::to_string(c) + ")");
    }
    bool LoadMP3(int c, const std::string& path) override {
        return Add("LoadMP3(" + std::to_string(c) + "," + path + ")");
    }
    bool SetPlayBackVolume(int c, int v) override {
        return Add("SetPlayBackVolume(" + std::to_string(c) + "," + std::to_string(v) + ")");
    }
    bool PlayMP3(int c) override { return Add("PlayMP3(" + std::to_string(c) + ")"); }
    bool StopMP3(int c) override { return Add("StopMP3(" + std::to_string(c) + ")"); }
    bool RewindMP3(int c) override { return Add("RewindMP3(" + std::to_string(c) + ")"); }
    bool LoopMP3(int) override {
        ++loopCalls;
        return true;
    }
    // The log so far, which is then cleared.
    std::vector<std::string> Take() {
        std::vector<std::string> out(log.begin(), log.end());
        log.clear();
        return out;
    }

private:
    bool Add(std::string entry) {
        if (record) log.push_back(std::move(entry));
        return true;
    }
};

// Key codes of the bench cabinet.
constexpr std::int16_t kKeyP1Cock = 'A', kKeyP1Fire = 'S', kKeyP2Cock = 'K', kKeyP2Fire = 'L';
constexpr std::int16_t kKeyStart1 = '1', kKeyStart2 = '2', kKeyCoin = '5', kKeyView = 'V';
constexpr std::int16_t kKeyExit = 27;
// Mouse buttons: left fires and right cocks for player 1; middle and side for player 2.
constexpr std::int16_t kBtnP1Fire = 0, kBtnP1Cock = 1, kBtnP2Fire = 2, kBtnP2Cock = 3;

inline const std::string kFolder = "/bw";

inline GameSettings BenchSettings() {
    GameSettings s;
    s.ResWidth = 640;
    s.ResHeight = 480;
    s.AnnouncersOn = s.SoundFxOn = s.MusicOn = true;
    s.BtnP1Cock = kBtnP1Cock;
    s.BtnP1Fire = kBtnP1Fire;
    s.BtnP2Cock = kBtnP2Cock;
    s.BtnP2Fire = kBtnP2Fire;
    s.KeyP1Cock = kKeyP1Cock;
    s.KeyP1Fire = kKeyP1Fire;
    s.KeyP2Cock = kKeyP2Cock;
    s.KeyP2Fire = kKeyP2Fire;
    s.KeyStart1 = kKeyStart1;
    s.KeyStart2 = kKeyStart2;
    s.KeyCoinUp = kKeyCoin;
    s.KeyViewChange = kKeyView;
    s.KeyExit = kKeyExit;
    return s;
}

struct MatchRig {
    GameState state;
    GameSettings settings = BenchSettings();
    RecordingSound sound;
    RecordingDevice device;
    VirtualClock clock{1'000'000};
    TimerSet timers;
    Cameras cameras{state, &device};
    BufferedMouse mouse;
    std::unique_ptr<Match> match;
    std::vector<std::string> trace;
    int killCalls = 0;
    long frames = 0;
    std::function<void()> afterFrame;  // runs after every frame (invariant checks)

    // withTrace: keep the match's trace in `trace`; withDevice: hand view transforms to
    // `device` (a long soak leaves it out, the log would grow without end).
    explicit MatchRig(bool withTrace = true, bool withDevice = true) {
        if (!withDevice) cameras.SetDevice(nullptr);
        timers.SetNow(clock.TickMs());
        match = std::make_unique<Match>(state, settings, sound, cameras, timers, kFolder);
        match->SetKillEngine([this] { ++killCalls; });
        match->SetMouse(&mouse);
        match->SetRandom([] { return 0.0; });  // rank file number 1
        if (withTrace) {
            match->SetTrace([this](std::string_view e, std::string_view d) {
                trace.push_back(std::string(e) + (d.empty() ? "" : " " + std::string(d)));
            });
        }
        match->StartUp();
        match->ShowAttractView();
        mouse.SetAcquired(true);
        state.Fps = 60;
    }

    // One frame: the clock moves on, the frame's input runs, then the due timers.
    void Frame(const std::function<void()>& input = {}) {
        clock.AdvanceUs(16'667);
        timers.SetNow(clock.TickMs());
        if (input) input();
        timers.Step(clock.TickMs());
        ++frames;
        if (afterFrame) afterFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs frames until done() holds (checked after each frame); returns how many ran.
    int RunUntil(const std::function<bool()>& done, int limit = 100'000) {
        int n = 0;
        while (!done() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    int RunUntilState(MatchState s, int limit = 100'000) {
        return RunUntil([&] { return match->State() == s; }, limit);
    }

    // The last trace line of an event ("" if none).
    std::string LastTrace(const std::string& event) const {
        for (auto it = trace.rbegin(); it != trace.rend(); ++it)
            if (it->rfind(event, 0) == 0) return *it;
        return "";
    }

    // Inputs, each in its own frame.
    void KeyUp(std::int16_t code, std::int16_t shift = 0) {
        Frame([&] { match->Form_KeyUp(code, shift); });
    }
    void KeyDown(std::int16_t code, std::int16_t shift = 0) {
        Frame([&] { match->Form_KeyDown(code, shift); });
    }
    // Mouse button events as the device buffers them, then the notification in the same frame.
    void Mouse(int button, bool pressed) {
        Frame([&] {
            mouse.PushButton(button, pressed);
            match->DirectXEvent8_DXCallback(BufferedMouse::kEventHandle);
        });
    }

    // Coin, start, and on to the bell.
    void StartGame(int players) {
        KeyUp(kKeyCoin);
        KeyUp(players == 2 ? kKeyStart2 : kKeyStart1);
        RunUntilState(MatchState::WaitingForFire);
    }
    // A whole round from the bell: player 1 shoots after `ticks` frames, then on until the
    // next bell or the end of the game.
    void PlayRound(int ticks = 5) {
        P1ShootAfter(ticks);
        RunUntil([&] {
            return match->State() == MatchState::WaitingForFire ||
                   match->State() == MatchState::Attract;
        });
    }
    // From the bell: waits `ticks` frames, player 1 cocks and fires in one frame.
    void P1ShootAfter(int ticks) {
        Frames(ticks);
        Frame([&] {
            match->Form_KeyDown(kKeyP1Cock, 0);
            match->Form_KeyDown(kKeyP1Fire, 0);
        });
    }
};

// Which match timers may run in each state; "" when they agree, else what is wrong.
std::string CheckTimers(const Match& match, const GameState& state);

}  // namespace bw::test
