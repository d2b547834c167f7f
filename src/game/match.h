#pragma once
// The cabinet's match: credits, one- and two-player games of ten rounds, the bell, the shot,
// the dial close-up with the rank call, the return and the game over; the players' keys and
// mouse buttons; the needle and the rank call.
//
// The match is a chain of periodic timers, stepped by the frame loop's message step (see
// core/timer.h). Each tick handler disables its own timer, acts, and enables the next.
// The constructor adds them to the TimerSet in this order, which is the order they tick
// within one step:
//   bellDelay 3500 ms, shotPoll 1 ms, restAfterShot 500 ms,
//   awaitPanToDial 1 ms, dialHold 2000 ms, awaitReturnPan 1 ms,
//   promptBlink 450 ms (enabled), musicRestart 1 ms (enabled), then the cameras' panStep 1 ms.
// promptBlink and musicRestart count from TimerSet::Now(): call timers.SetNow(...) before
// constructing the match.
//
// Match states (State()), each with the match timers it runs (panStep runs for pans):
//   Attract         none (prompts blink, the cabinet spins)
//   SignalWait      bellDelay
//   WaitingForFire  shotPoll (WaitingForFire is true)
//   Rest            restAfterShot
//   PanToDial       awaitPanToDial
//   DialShown       dialHold
//   ReturnPan       awaitReturnPan
// One overlap: a start request during the return pan after the tenth round (AttractMode is
// already true) enters SignalWait while awaitReturnPan still waits for the pan to end.
//
// Draw timing: every input arrives with its time stamp (SetInputTime, microseconds on the
// monotonic clock: when it reached the machine where the platform knows, else when it was
// read). The bell is heard at its play call plus the sound device's output latency when that
// is usable (UsableOutputLatency), or else when the first frame after the bell is presented.
// A draw is the fire's time stamp minus the time the bell is heard, rounded once to the
// millisecond that the readout shows; the frozen reading, the rank call and the records all
// come from that rounded time. Each frame's needle shows 107 x (1 - seconds) for the frame's
// presentation time, so the reading depends on no frame rate.
// With the visual bell on, the bell is seen rather than heard: the draw counts from the first
// frame presented with its flash, whether the bell rings or not, and the flash stays
// kBellFlashUs from that frame.
//
// Threading: everything runs on the frame loop's thread inside its message step. The match
// reads the clock right after the bell's play call and at the waiting ticks of a two-player
// round; every other time is handed down by the frame loop.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/sound_channels.h"
#include "game/draw_result.h"
#include "game/game_state.h"
#include "game/rank_random.h"

namespace bw {

class BufferedMouse;
class Clock;
class CameraControl;
struct GameSettings;
class Timer;
class TimerSet;

// Two fires whose time stamps lie closer than one tick period both score.
constexpr std::int64_t kBothScoreWithinUs = 16'667;
// An output latency the sound device reports is believed between these bounds (exclusive,
// inclusive): 0 or less is a device that does not know, more is a broken report or a
// Bluetooth-sized delay no draw should be timed against.
constexpr std::int64_t kMaxUsableOutputLatencyUs = 150'000;
constexpr bool UsableOutputLatency(std::int64_t us) {
    return us > 0 && us <= kMaxUsableOutputLatencyUs;
}

// How long the visual bell's flash stays, from its first presented frame.
constexpr std::int64_t kBellFlashUs = 150'000;

enum class MatchState : std::uint8_t {
    Attract,
    SignalWait,
    WaitingForFire,
    Rest,
    PanToDial,
    DialShown,
    ReturnPan,
};
std::string_view MatchStateName(MatchState state);

// What the cabinet's bookkeeping counts, as it happens: a coin, a credit the coins made, a game
// started, a round whose bell rang.
enum class Tally : std::uint8_t { Coin, Credit, OnePlayerGame, TwoPlayerGame, Round };

// The match's timers, in the order they were added (panStep belongs to Cameras).
struct MatchTimers {
    Timer* bellDelay = nullptr;
    Timer* shotPoll = nullptr;
    Timer* restAfterShot = nullptr;
    Timer* awaitPanToDial = nullptr;
    Timer* dialHold = nullptr;
    Timer* awaitReturnPan = nullptr;
    Timer* promptBlink = nullptr;
    Timer* musicRestart = nullptr;
};

class Match {
public:
    // Optional trace: (event, detail). Events: "coin" ("credits=N"), "start" ("players=N"),
    // "bell", "shot" ("p1=0|1 p2=0|1 waitingTicks=K needle=V"), "rank" (the rank file path),
    // "gameover", "state" ("From -> To"). Tracing never changes what the match does.
    using TraceHook = std::function<void(std::string_view event, std::string_view detail)>;
    // Uniform numbers in [0, 1) for the rank call.
    using RandomSource = std::function<double()>;
    // Each player's draw when a shot registers (one call per player who fired), and the end of
    // a game (after its game-over call).
    using DrawHook = std::function<void(const DrawResult&)>;
    using GameOverHook = std::function<void()>;
    using TallyHook = std::function<void(Tally)>;
    // Every cue played on the cue channel: its file below "sound fx" ("intro.mp3",
    // "fast/fast1.mp3") and its group. The next cue replaces it.
    using CueHook = std::function<void(std::string_view soundFx, SoundGroup group)>;

    // programFolder: the program's folder without a trailing "/"; its sounds are found as
    // sound_files.h says.
    Match(GameState& state, const GameSettings& settings, SoundChannels& sound,
          CameraControl& cameras, TimerSet& timers, std::string programFolder);
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // Wiring (all optional).
    void SetExitKeyAction(std::function<void()> exitKeyAction) {
        exitKeyAction_ = std::move(exitKeyAction);
    }
    void SetMouse(BufferedMouse* mouse) { mouse_ = mouse; }
    void SetTrace(TraceHook trace) { trace_ = std::move(trace); }
    void SetRandom(RandomSource random) { random_ = std::move(random); }
    void SetDrawHook(DrawHook hook) { drawHook_ = std::move(hook); }
    void SetGameOverHook(GameOverHook hook) { gameOverHook_ = std::move(hook); }
    void SetTallyHook(TallyHook hook) { tallyHook_ = std::move(hook); }
    void SetCueHook(CueHook hook) { cueHook_ = std::move(hook); }
    void SetClock(const Clock* clock) { clock_ = clock; }
    // Each sound group's loudness (all full until set): the music and gun channels at once,
    // the cue channel at each cue by what it plays.
    void SetVolumes(const SoundVolumes& volumes);
    // The visual bell (off until set): from the next bell on.
    void SetVisualBell(bool on) { visualBell_ = on; }

    // The arrival time of the input event handled next (microseconds, monotonic clock).
    void SetInputTime(std::int64_t us) { inputTimeUs_ = us; }
    // When the bell is heard this round (kNoTime until known).
    static constexpr std::int64_t kNoTime = INT64_MIN;
    std::int64_t BellHeardUs() const { return bellHeardUs_; }

    // Start-up of the main window, before the device exists: SpinAngle 180, SetupCameras,
    // AttractMode true, NeedleValue 107.
    void StartUp();
    // After the device exists: the attract view at once.
    void ShowAttractView();
    // The intro call, if AnnouncersOn.
    void PlayIntro();

    // Game flow.
    void StartGame(int playerCount);
    void ShowScores();
    void ShowRounds();
    // A coin: it counts towards a credit, and every CoinRules::coinsPerCredit coins make one
    // (Credits held at 32767); the cue, the spin reset.
    void InsertCoin();
    // A start request for 1 or 2 players: spends a credit, or none under free play.
    void RequestStart(int playerCount);

    // Reaction timing. The needle for a frame that will be presented at presentUs; and the
    // frame's actual presentation (the bell is heard then when there is no sound).
    void UpdateNeedle(std::int64_t presentUs);
    void FramePresented(std::int64_t presentedUs);
    void PlayRankSound();

    // Player input. Modifier state: Shift 1, Ctrl 2, Alt 4, added.
    void OnKeyDown(std::int16_t code, std::int16_t shift);
    void OnKeyUp(std::int16_t code, std::int16_t shift);
    void MouseButtonAction(std::int16_t button);
    // Takes the buffered mouse events (at most BufferedMouse::kCapacity) and acts on the
    // buttons among them.
    void DrainMouseButtons();

    MatchState State() const { return state_; }
    const MatchTimers& Timers() const { return timers_; }

private:
    // What each timer does when it fires (MatchTimers).
    void OnBellDelay();
    void OnShotPoll();
    void OnRestAfterShot();
    void OnAwaitPanToDial();
    void OnDialHold();
    void OnAwaitReturnPan();
    void OnPromptBlink();
    void OnMusicRestart();

    void Enter(MatchState next);  // the one place a state changes
    void StartMusic();
    // LoadMP3 + PlayMP3 on channel 2 at the group's gain; true if both took.
    bool PlayCue(const std::string& path, SoundGroup group);
    void RegisterDraws();  // the frozen reading, draw times, hook and trace
    // Ends the flash for a frame presented kBellFlashUs or more after its first.
    void UpdateBellFlash(std::int64_t presentUs);
    std::int64_t InputTime() const;
    std::int64_t StepTime() const;  // now, for a timer tick
    void Trace(std::string_view event, std::string_view detail) const;
    void Count(Tally what) const;
    std::string SoundFx(std::string_view file) const;

    GameState& game_;  // what the frame, the input and the cameras share with the match
    const GameSettings& settings_;
    SoundChannels& sound_;
    CameraControl& cameras_;
    std::string programFolder_;

    MatchTimers timers_;
    MatchState state_ = MatchState::Attract;
    int waitingTicks_ = 0;  // waiting ticks since the bell (for the trace)

    // This round's timing, microseconds on the monotonic clock.
    std::int64_t inputTimeUs_ = kNoTime;  // the input being handled
    std::int64_t bellPlayUs_ = kNoTime;   // the bell's play call (or its tick)
    std::int64_t bellHeardUs_ = kNoTime;
    bool heardAtNextFrame_ = false;  // no sound: the next presented frame rings the bell
    bool visualBell_ = false;
    DrawCue cue_ = DrawCue::Sound;         // what this round's draws are timed from
    std::int64_t flashShownUs_ = kNoTime;  // the flash's first presented frame
    std::int64_t p1FireUs_ = kNoTime, p2FireUs_ = kNoTime;
    const Clock* clock_ = nullptr;
    SoundVolumes volumes_;

    std::function<void()> exitKeyAction_;
    BufferedMouse* mouse_ = nullptr;
    TraceHook trace_;
    RankRandom defaultRandom_;
    RandomSource random_;
    DrawHook drawHook_;
    GameOverHook gameOverHook_;
    TallyHook tallyHook_;
    CueHook cueHook_;
};

}  // namespace bw
