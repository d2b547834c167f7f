#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_loop.h"
#include "core/buffered_mouse.h"
#include "core/sound_channels.h"
#include "core/timer.h"
#include "game/game_state.h"
#include "game/match.h"
#include "render/cameras.h"
#include "settings/game_options.h"
#include "settings/game_settings.h"
#include "standins/headless_window_system.h"
#include "standins/recording_device.h"
#include "standins/virtual_clock.h"

namespace bw::test {

// Logs every channel operation as text ("LoadMP3(2,/bw/sound fx/bell.mp3)"); RestartIfEnded, called
// every frame, is only counted. Channel gains are kept apart from the log: each channel's gain
// now, and the gain each PlayMP3 played at.
class RecordingSound final : public SoundChannels {
public:
    std::vector<std::string> log;
    long loopCalls = 0;
    std::map<int, double> gain;  // channel number -> gain; a channel never set plays at 1
    // Every PlayMP3: the channel, the file last loaded on it, and its gain at that moment.
    struct Play {
        int channel;
        std::string file;
        double gain;
    };
    std::vector<Play> plays;
    bool record = true;
    bool logGains = false;  // also log SetChannelGain calls
    // Every entry as it is logged (a golden trace interleaves them with the rest).
    std::function<void(const std::string&)> onEntry;
    std::int64_t latencyUs = 12'600;   // the device's output latency; negative: no device
    bool negativeLatencyFails = true;  // a negative latency is a failed query, not a report

    bool Release(Channel c) override { return Add("Release(" + N(c) + ")"); }
    bool LoadMP3(Channel c, const std::string& path) override {
        loaded[static_cast<int>(c)] = path;
        return Add("LoadMP3(" + N(c) + "," + path + ")");
    }
    bool SetAttenuation(Channel c, int v) override {
        return Add("SetAttenuation(" + N(c) + "," + std::to_string(v) + ")");
    }
    bool SetChannelGain(Channel c, double g) override {
        gain[static_cast<int>(c)] = g;
        if (logGains) Add("SetChannelGain(" + N(c) + "," + std::to_string(g) + ")");
        return g >= 0.0 && g <= 1.0;
    }
    bool PlayMP3(Channel c) override {
        const auto set = gain.find(static_cast<int>(c));
        plays.push_back({static_cast<int>(c), loaded[static_cast<int>(c)],
                         set == gain.end() ? 1.0 : set->second});
        return Add("PlayMP3(" + N(c) + ")");
    }
    bool StopMP3(Channel c) override { return Add("StopMP3(" + N(c) + ")"); }
    bool RewindMP3(Channel c) override { return Add("RewindMP3(" + N(c) + ")"); }
    bool RestartIfEnded(Channel) override {
        ++loopCalls;
        return true;
    }
    bool OutputLatencyUs(std::int64_t& us) override {
        us = latencyUs;
        return !negativeLatencyFails || latencyUs >= 0;
    }
    // Each file's decoded length, as the sound layer would give it; a file not listed has none.
    std::map<std::string, std::int64_t> lengthsUs;
    bool LengthUs(Channel c, std::int64_t& us) override {
        const auto found = lengthsUs.find(loaded[static_cast<int>(c)]);
        if (found == lengthsUs.end()) return false;
        us = found->second;
        return true;
    }
    // The log so far, which is then cleared.
    std::vector<std::string> Take() {
        std::vector<std::string> out(log.begin(), log.end());
        log.clear();
        return out;
    }

private:
    std::map<int, std::string> loaded;  // channel number -> the file last loaded on it
    static std::string N(Channel c) { return std::to_string(static_cast<int>(c)); }
    bool Add(std::string entry) {
        if (onEntry) onEntry(entry);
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
    s.MaxTexSize = 512;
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

// The cabinet on the bench: the real main window and frame loop (GameLoop) on the headless
// window system, a virtual clock, a recording sound stand-in and an empty scene. One Frame() is
// one pass of the real loop at 60 frames per second; input is scripted as window events that
// arrive at the frame's slot, so the loop's own message step handles them before the timers.
// How the bench runs its frames.
struct RigOptions {
    bool withTrace = true;
    bool withDevice = false;                // keep the device's call log
    bool frameCap = true;                   // the 60 frames per second cap
    std::int64_t drawCostUs = 0;            // what drawing and presenting each frame takes
    std::filesystem::path recordsFolder{};  // records and draw history (empty: in memory)
    int refreshRateHz = 0;                  // the display's, as the window reports it
    bool vsyncAvailable = false;            // the driver accepts a swap interval of 1
    GameOptions options{};                  // the operator's options (options.ini)
    int backboxDisplay = -1;                // the backbox screen's monitor (-1: none)
    std::filesystem::path optionsFile{};    // where the menu saves them (empty: not saved)
    // Data paths start here.
    std::filesystem::path programFolder = kFolder;
    bool realScene = false;  // the scene from programFolder (else an empty cabinet)
    // From the start: every line the game's trace writes, and every sound channel call.
    EventTrace::Echo traceEcho{};
    std::function<void(const std::string&)> soundEcho{};
};

struct MatchRig {
    GameSettings settings = BenchSettings();
    VirtualClock clock{1'000'000};
    HeadlessWindowSystem windows{clock};
    EventTrace eventTrace;  // off: the rig keeps its own trace below
    std::unique_ptr<GameLoop> loop;

    // What the tests read, all owned by loop.
    GameState& state;
    RecordingSound& sound;
    RecordingDevice& device;
    TimerSet& timers;
    Cameras& cameras;
    BufferedMouse& mouse;
    Match* match;

    std::vector<std::string> trace;
    int exitKeyCalls = 0;
    long frames = 0;
    std::function<void()> afterFrame;  // runs after every frame (invariant checks)

    // withTrace: keep the match's trace in `trace`; withDevice: keep the device's call log
    // (a long soak leaves it out, the log would grow without end).
    // recordsFolder: where the records and the draw history are kept (empty: in memory).
    explicit MatchRig(bool withTrace = true, bool withDevice = false,
                      const std::filesystem::path& recordsFolder = {})
        : MatchRig(RigOptions{
              .withTrace = withTrace, .withDevice = withDevice, .recordsFolder = recordsFolder}) {}
    explicit MatchRig(const RigOptions& options)
        : loop(MakeLoop(*this, options)),
          state(loop->State()),
          sound(static_cast<RecordingSound&>(loop->Sound())),
          device(StartUp(*loop, options.withDevice)),
          timers(loop->Timers()),
          cameras(loop->GetCameras()),
          mouse(loop->Mouse()),
          match(&loop->GetMatch()) {
        // The exit key's ShutDownAndExit is counted here; the frame-loop tests cover the real one.
        match->SetExitKeyAction([this] { ++exitKeyCalls; });
        match->SetRandom([] { return 0.0; });  // rank file number 1
        if (options.drawCostUs > 0)
            device.onPresent = [this, cost = options.drawCostUs] { clock.AdvanceUs(cost); };
        if (options.withTrace) {
            match->SetTrace([this](std::string_view e, std::string_view d) {
                trace.push_back(std::string(e) + (d.empty() ? "" : " " + std::string(d)));
            });
        }
        sound.Take();  // the start-up's gun sounds and intro call
    }

    std::uint32_t WindowId() const { return loop->MainWindow()->Id(); }
    // When the next frame's message step takes its events.
    std::int64_t NextSlotUs() const { return loop->Pacer().UpcomingSlotUs(); }

    // One frame of the real loop; input() scripts the events that arrive for its step.
    void Frame(const std::function<void()>& input = {}) {
        if (input) input();
        loop->Frame();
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

    // A key event at a chosen time (microseconds on the rig's clock).
    void PushKeyAt(std::int64_t us, std::int16_t code, bool down, std::int16_t shift = 0) {
        windows.Script().KeyAt(us, WindowId(), code, down, shift);
    }

    // Events as the window delivers them, arriving at the next frame slot.
    void PushKey(std::int16_t code, bool down, std::int16_t shift = 0) {
        PushKeyAt(NextSlotUs(), code, down, shift);
    }
    void PushButton(int button, bool pressed) {
        windows.Script().MouseButtonAt(NextSlotUs(), WindowId(), button, pressed);
    }

    // Inputs, each in its own frame.
    void KeyUp(std::int16_t code, std::int16_t shift = 0) {
        Frame([&] { PushKey(code, false, shift); });
    }
    void KeyDown(std::int16_t code, std::int16_t shift = 0) {
        Frame([&] { PushKey(code, true, shift); });
    }
    // A mouse button event, buffered and notified in the frame's message step.
    void Mouse(int button, bool pressed) {
        Frame([&] { PushButton(button, pressed); });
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
        // A two-player round waits one tick period after a lone shot for the other player's.
        RunUntil([&] { return match->State() != MatchState::WaitingForFire; });
        RunUntil([&] {
            return match->State() == MatchState::WaitingForFire ||
                   match->State() == MatchState::Attract;
        });
    }
    // From the bell: waits `ticks` frames, player 1 cocks and fires in one frame.
    void P1ShootAfter(int ticks) {
        Frames(ticks);
        Frame([&] {
            PushKey(kKeyP1Cock, true);
            PushKey(kKeyP1Fire, true);
        });
    }

private:
    static std::unique_ptr<GameLoop> MakeLoop(MatchRig& rig, const RigOptions& options) {
        GameLoopParts parts;
        parts.recordsFolder = parts.historyFolder = options.recordsFolder;
        parts.programFolder = options.programFolder;
        parts.settings = &rig.settings;
        parts.options = options.options;
        parts.backboxDisplay = options.backboxDisplay;
        parts.optionsReadFile = parts.optionsSaveFile = options.optionsFile;
        parts.clock = &rig.clock;
        parts.windows = &rig.windows;
        auto sound = std::make_unique<RecordingSound>();
        sound->onEntry = options.soundEcho;
        sound->logGains = static_cast<bool>(options.soundEcho);
        parts.sound = std::move(sound);
        rig.eventTrace.SetEcho(options.traceEcho);
        parts.trace = &rig.eventTrace;
        if (!options.realScene)
            parts.loadScene = [](Device&, SceneAssets&) { return true; };  // an empty cabinet
        parts.frameCap = options.frameCap;
        rig.windows.refreshRateHz = options.refreshRateHz;
        rig.windows.vsyncAvailable = options.vsyncAvailable;
        return std::make_unique<GameLoop>(std::move(parts));
    }
    static RecordingDevice& StartUp(GameLoop& loop, bool withDevice) {
        loop.StartUp();
        auto& device = static_cast<RecordingDevice&>(*loop.GetDevice());
        device.recording = withDevice;
        return device;
    }
};

inline void PrintTo(View view, std::ostream* out) {
    *out << '"' << ViewText(view) << '"';
}

// Which match timers may run in each state; "" when they agree, else what is wrong.
std::string CheckTimers(const Match& match, const GameState& state);

}  // namespace bw::test
