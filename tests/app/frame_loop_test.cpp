// The frame loop itself, run for real on the headless window system in virtual time.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/game_loop.h"
#include "app/loading_window.h"
#include "match_rig.h"
#include "settings/settings_at_start.h"
#include "standins/silent_sound_channels.h"

namespace bw {
namespace {

using test::MatchRig;
using test::RigOptions;

// What happened in the message steps, with the virtual time it happened at.
struct Happening {
    std::string what;
    std::int64_t atUs;
};

struct Recorder {
    std::vector<Happening> log;
    void Attach(MatchRig& rig, bool timers = true) {
        rig.match->SetTrace([this, &rig](std::string_view event, std::string_view detail) {
            if (event != "state")
                log.push_back({std::string(event) + " " + std::string(detail), rig.clock.NowUs()});
        });
        if (timers)
            rig.timers.onFire = [this, &rig](const Timer& t) {
                log.push_back({"tick " + t.Name(), rig.clock.NowUs()});
            };
    }
};

// Events that arrive while the loop waits for its slot are handled as they arrive, in arrival
// order, and all before the timers of that slot.
TEST(MessageStep, EventsAsTheyArriveThenTheSlotsTimers) {
    MatchRig rig;
    rig.Frames(3);
    Recorder r;
    r.Attach(rig);
    const std::int64_t slot = rig.NextSlotUs();
    rig.PushKeyAt(slot - 12'000, test::kKeyCoin, false);
    rig.PushKeyAt(slot - 7'000, test::kKeyCoin, false);
    rig.PushKeyAt(slot - 2'500, test::kKeyStart1, false);
    rig.Frame();
    ASSERT_GE(r.log.size(), 4u);
    EXPECT_EQ(r.log[0].what, "coin credits=1");
    EXPECT_EQ(r.log[0].atUs, slot - 12'000);
    EXPECT_EQ(r.log[1].what, "coin credits=2");
    EXPECT_EQ(r.log[1].atUs, slot - 7'000);
    EXPECT_EQ(r.log[2].what, "start players=1");
    EXPECT_EQ(r.log[2].atUs, slot - 2'500);
    for (std::size_t i = 3; i < r.log.size(); ++i) {
        EXPECT_EQ(r.log[i].what.rfind("tick ", 0), 0u) << r.log[i].what;
        EXPECT_EQ(r.log[i].atUs, slot) << r.log[i].what;
    }
    // The start's timer counts from the key: the bell comes 3500 ms after it, at a slot.
    const std::int64_t start = slot - 2'500;
    rig.RunUntilState(MatchState::WaitingForFire);
    const std::int64_t bellAt = r.log.back().atUs;
    EXPECT_GE(bellAt - start, 3'500'000);
    EXPECT_LT(bellAt - start, 3'500'000 + 16'667 + 1'000);
}

// An event that arrives after the slot's timers waits for the next step; one that came while a
// frame was drawn is handled first thing in the next step, with its own time stamp.
TEST(MessageStep, AnEventDuringDrawingIsHandledAtTheStartOfTheNextStep) {
    MatchRig rig(RigOptions{.drawCostUs = 9'000});
    rig.Frames(2);
    Recorder r;
    r.Attach(rig, false);
    const std::int64_t frameStart = rig.clock.NowUs();
    rig.PushKeyAt(frameStart + 4'000, test::kKeyCoin, false);  // while drawing
    rig.Frame();
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_EQ(r.log[0].atUs, frameStart + 9'000) << "handled when the step starts";
}

// One frame 30 ms late: its step's timers tick once (not twice to catch up), the next slot is a
// whole period later (never a catch-up slot under the timers' 10 ms minimum), and Fps counts
// the frames that were really shown in the sampled second.
TEST(LateFrame, TimersTickOncePerFrameAndTheScheduleStartsAgain) {
    MatchRig rig;
    rig.Frames(70);  // past the first Fps sample
    std::vector<std::int64_t> loopTicks;
    rig.timers.onFire = [&](const Timer& t) {
        if (t.Name() == "musicRestart") loopTicks.push_back(rig.clock.NowUs());
    };
    long presented = 0;
    bool late = false;
    rig.device.onPresent = [&] {
        ++presented;
        if (late) rig.clock.AdvanceUs(30'000);
        late = false;
    };
    const long loopsBefore = rig.sound.loopCalls;
    for (int frame = 0; frame < 120; ++frame) {
        late = frame == 30 || frame == 75;
        rig.Frame();
    }
    EXPECT_EQ(presented, 120);
    EXPECT_EQ(rig.sound.loopCalls - loopsBefore, 120) << "the music loop ticks once a frame";
    ASSERT_EQ(loopTicks.size(), 120u);
    for (std::size_t i = 1; i < loopTicks.size(); ++i) {
        const std::int64_t gap = loopTicks[i] - loopTicks[i - 1];
        EXPECT_GE(gap, 16'666) << "frame " << i;  // a late frame re-anchors: a whole period
        EXPECT_LE(gap, 46'667 + 1) << "frame " << i;
    }
    // Two late frames in these two seconds cost two slots: 118 slots' time for 120 frames
    // would be wrong; the frames shown per second are counted as they were.
    EXPECT_GE(rig.state.Fps, 58);
    EXPECT_LE(rig.state.Fps, 60);
}

// The pacer's schedule by itself: a frame 23 to 33 ms late never leaves a next slot under 10 ms.
TEST(LateFrame, NoCatchUpSlotAfterAnyLateness) {
    for (std::int64_t lateUs = 17'000; lateUs <= 40'000; lateUs += 1'000) {
        VirtualClock clock;
        FramePacer pacer(clock, true);
        std::int64_t last = pacer.NextSlotUs();
        clock.SleepUntilUs(last);
        for (int frame = 0; frame < 10; ++frame) {
            clock.AdvanceUs(frame == 4 ? lateUs : 5'000);
            const std::int64_t due = pacer.NextSlotUs();
            clock.SleepUntilUs(due);
            EXPECT_GE(clock.NowUs() - last, 12'500) << lateUs << " us late, frame " << frame;
            last = clock.NowUs();
        }
    }
}

// Vertical sync on a 59.94 Hz display: the present blocks until the display's next refresh,
// which always comes after the 60 Hz slot. The swap paces the loop then: no refresh is missed
// (the loop never sleeps on top of a blocking present), and a fire that arrives while the
// present blocks keeps its own time stamp.
TEST(VerticalSync, ABlockingPresentAt5994HzMissesNoRefreshAndKeepsInputStamps) {
    constexpr std::int64_t kRefreshUs = 16'683;  // 59.94 Hz
    MatchRig rig(RigOptions{.refreshRateHz = 60, .vsyncAvailable = true});
    ASSERT_EQ(rig.loop->MainWindow()->SwapInterval(), 1);
    std::vector<std::int64_t> presents;
    std::int64_t blockedFromUs = 0;
    rig.device.onPresent = [&] {
        rig.clock.AdvanceUs(5'000);  // drawing
        blockedFromUs = rig.clock.NowUs();
        rig.clock.SleepUntilUs((rig.clock.NowUs() / kRefreshUs + 1) * kRefreshUs);
        presents.push_back(rig.clock.NowUs());
    };
    rig.Frames(200);
    rig.StartGame(1);
    const std::int64_t heard = rig.match->BellHeardUs();
    rig.Frames(15);
    rig.PushKeyAt(rig.clock.NowUs(), test::kKeyP1Cock, true);
    rig.Frame();
    // The fire comes 3 ms into the next frame's blocked present.
    std::int64_t fireUs = 0;
    rig.device.onPresent = [&, inner = rig.device.onPresent] {
        rig.clock.AdvanceUs(5'000);
        fireUs = rig.clock.NowUs() + 3'000;
        rig.PushKeyAt(fireUs, test::kKeyP1Fire, true);
        rig.clock.SleepUntilUs((rig.clock.NowUs() / kRefreshUs + 1) * kRefreshUs);
        presents.push_back(rig.clock.NowUs());
        rig.device.onPresent = inner;
    };
    rig.RunUntilState(MatchState::Rest);
    rig.Frames(100);

    for (std::size_t i = 1; i < presents.size(); ++i)
        ASSERT_EQ(presents[i] - presents[i - 1], kRefreshUs) << "frame " << i;
    EXPECT_EQ(rig.state.P1DrawSeconds, static_cast<double>((fireUs - heard + 500) / 1000) / 1000.0);
    (void)blockedFromUs;
}

// The loading window stays 300 ms whatever its close box does; a request to end the program
// ends its wait at once (the caller then ends the program once the scene's worker is done).
TEST(LoadingWindow, ItsWaitEndsAtItsTimerOrWhenTheProgramIsToEnd) {
    struct Case {
        const char* what;
        std::optional<EventKind> event;  // at 100 ms
        bool due;
        std::int64_t endsUs;  // after the window showed
    };
    const Case cases[] = {
        {"nothing happens", std::nullopt, true, 300'000},
        {"its close box", EventKind::Close, true, 300'000},
        {"the session ends", EventKind::Quit, false, 100'000},
    };
    for (const Case& c : cases) {
        VirtualClock clock(1'000'000);
        HeadlessWindowSystem windows(clock);
        LoadingWindow loading(windows, BW_GAME_DATA, clock);
        const std::int64_t shownUs = clock.NowUs();
        if (c.event) {
            InputEvent e;
            e.kind = *c.event;
            e.timeUs = shownUs + 100'000;
            e.windowId = loading.Get().Id();
            windows.Script().Push(e);
        }
        EXPECT_EQ(loading.RunUntilMainWindowDue(clock), c.due) << c.what;
        const std::int64_t waitedUs = clock.NowUs() - shownUs;
        EXPECT_GE(waitedUs, c.endsUs) << c.what;
        EXPECT_LT(waitedUs, c.endsUs + 20'000) << c.what;
    }
}

// The loading window opens on the monitor the game is asked to start on.
TEST(LoadingWindow, OpensOnTheGamesMonitor) {
    for (const int display : {-1, 0, 1}) {
        VirtualClock clock(1'000'000);
        HeadlessWindowSystem windows(clock);
        LoadingWindow loading(windows, BW_GAME_DATA, clock, display);
        EXPECT_EQ(static_cast<HeadlessWindow&>(loading.Get()).Options().display, display);
    }
}

// Keys, buttons and focus of the "Loading...." window never reach the match; its close box
// hides it and the game plays on.
TEST(LoadingWindow, ItsEventsDoNotReachTheGame) {
    MatchRig rig;
    auto loading =
        rig.windows.OpenWindow({.caption = "Loading....", .clientWidth = 312, .clientHeight = 206});
    loading->Show();
    rig.loop->SetLoadingWindow(loading.get());
    const std::uint32_t other = loading->Id();
    ASSERT_NE(other, rig.WindowId());
    InputEvent e;
    e.timeUs = rig.NextSlotUs();
    e.windowId = other;
    e.kind = EventKind::Key;
    e.code = test::kKeyCoin;
    e.down = false;
    rig.windows.Script().Push(e);
    e.kind = EventKind::Focus;
    e.down = false;  // the main window loses the focus to the loading window...
    e.windowId = rig.WindowId();
    rig.windows.Script().Push(e);
    e.windowId = other;
    e.down = true;  // ...which gains it
    rig.windows.Script().Push(e);
    e.kind = EventKind::Close;
    rig.windows.Script().Push(e);
    rig.Frame();
    EXPECT_EQ(rig.state.match.Credits, 0) << "a key typed into the loading window";
    EXPECT_FALSE(rig.mouse.Acquired()) << "the loading window's focus does not take the mouse";
    EXPECT_FALSE(static_cast<HeadlessWindow&>(*loading).shown) << "its close box hides it";
    EXPECT_EQ(rig.exitKeyCalls, 0);
    // The main window's own events still count.
    e.timeUs = rig.NextSlotUs();
    e.windowId = rig.WindowId();
    e.kind = EventKind::Focus;
    e.down = true;
    rig.windows.Script().Push(e);
    rig.KeyUp(test::kKeyCoin);
    EXPECT_EQ(rig.state.match.Credits, 1);
    EXPECT_TRUE(rig.mouse.Acquired());
}

struct Ended {
    int status;
};

// Sound channels whose calls outlive them: ShutDownAndExit closes the sound device.
class TeardownSound final : public SilentSoundChannels {
public:
    explicit TeardownSound(std::vector<std::string>& log) : log_(log) {}
    ~TeardownSound() override { log_.push_back("closed"); }
    bool Release(Channel c) override {
        log_.push_back("Release(" + std::to_string(static_cast<int>(c)) + ")");
        return true;
    }

private:
    std::vector<std::string>& log_;
};

// The exit key through the real ShutDownAndExit: every channel stops, the device and the window go,
// and the process ends with status 0.
TEST(Exit, TheExitKeyTearsDownInOrderAndEndsWithStatusZero) {
    VirtualClock clock(1'000'000);
    HeadlessWindowSystem windows(clock);
    GameSettings settings = test::BenchSettings();
    EventTrace trace;
    std::vector<std::string> log;
    GameLoopParts parts;
    parts.programFolder = test::kFolder;
    parts.settings = &settings;
    parts.clock = &clock;
    parts.windows = &windows;
    parts.sound = std::make_unique<TeardownSound>(log);
    parts.trace = &trace;
    parts.loadScene = [](Device&, SceneAssets&) { return true; };
    parts.endProcess = [](int status) { throw Ended{status}; };
    GameLoop loop(std::move(parts));
    ASSERT_TRUE(loop.StartUp());
    windows.Script().Key(loop.MainWindow()->Id(), test::kKeyExit, false);
    try {
        for (int i = 0; i < 3; ++i) loop.Frame();
        FAIL() << "the exit key did not end the program";
    } catch (const Ended& ended) {
        EXPECT_EQ(ended.status, 0);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"Release(1)", "Release(2)", "Release(3)", "Release(4)",
                                             "Release(5)", "Release(6)", "closed"}));
    EXPECT_EQ(loop.GetDevice(), nullptr);
    EXPECT_EQ(loop.MainWindow(), nullptr);
}

// The game's own data on the headless platform, with recording sound.
GameLoopParts RealSceneParts(VirtualClock& clock, HeadlessWindowSystem& windows,
                             GameSettings& settings, EventTrace& trace) {
    GameLoopParts parts;
    parts.programFolder = BW_GAME_DATA;
    parts.settings = &settings;
    parts.clock = &clock;
    parts.windows = &windows;
    parts.sound = std::make_unique<test::RecordingSound>();
    parts.trace = &trace;
    return parts;
}

// The real scene from the game's own data, drawn by the real Render every frame of a whole
// game, on the recording device.
TEST(RealScene, AWholeGameDrawsTheCabinetEveryFrame) {
    VirtualClock clock(1'000'000);
    HeadlessWindowSystem windows(clock);
    GameSettings settings = test::BenchSettings();
    EventTrace trace;
    GameLoopParts parts = RealSceneParts(clock, windows, settings, trace);
    GameLoop loop(std::move(parts));
    ASSERT_TRUE(loop.StartUp());
    auto& device = *windows.LastDevice();
    EXPECT_GT(device.createdMeshes.size(), 2u);
    device.ClearLog();
    loop.Frame();
    EXPECT_GT(device.CallsOf(RecordingDevice::Call::DrawSubset).size(), 5u);
    EXPECT_EQ(device.CallsOf(RecordingDevice::Call::Present).size(), 1u);
    device.recording = false;
    long presents = 0;
    device.onPresent = [&] { ++presents; };

    const std::uint32_t id = loop.MainWindow()->Id();
    auto& script = windows.Script();
    script.Key(id, test::kKeyCoin, false);
    loop.Frame();
    script.Key(id, test::kKeyStart1, false);
    loop.Frame();
    Match& match = loop.GetMatch();
    int rounds = 0;
    for (int frame = 0; frame < 60 * 120 && match.State() != MatchState::Attract; ++frame) {
        if (match.State() == MatchState::WaitingForFire && !loop.State().P1Fired) {
            script.Key(id, test::kKeyP1Cock, true);
            script.Key(id, test::kKeyP1Fire, true);
            ++rounds;
        }
        loop.Frame();
    }
    EXPECT_EQ(match.State(), MatchState::Attract);
    EXPECT_EQ(rounds, 10);
    EXPECT_GT(presents, 60 * 50);
}

// Made ahead while the loading window shows: the main window stays hidden with its device and
// scene until the start-up sequence shows it; nothing is made twice, and the game then plays
// as when everything is made at start-up. An unusable resolution is replaced before the window
// and device are made, once.
TEST(MadeAhead, TheHiddenWindowAndItsSceneAreShownAtStartUp) {
    VirtualClock clock(1'000'000);
    HeadlessWindowSystem windows(clock);
    GameSettings settings = test::BenchSettings();
    settings.ResWidth = 0;  // replaced by 640 x 480
    EventTrace trace;
    MainWindowAhead ahead =
        OpenMainWindowHidden(windows, settings, "bwd.cfg", /*windowed=*/true, /*display=*/-1);
    ASSERT_EQ(windows.Opened().size(), 1u);
    HeadlessWindow& window = *windows.Opened()[0];
    EXPECT_EQ(window.Options().clientWidth, 640);
    EXPECT_EQ(settings.ResWidth, 640);
    RecordingDevice* device = windows.LastDevice();

    GameLoopParts parts = RealSceneParts(clock, windows, settings, trace);
    parts.ahead = std::move(ahead);
    GameLoop loop(std::move(parts));
    loop.PrepareWhileHidden();  // the scene goes on the device on a worker meanwhile
    EXPECT_FALSE(window.shown);

    ASSERT_TRUE(loop.StartUp());
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(windows.Opened().size(), 1u);
    EXPECT_EQ(windows.LastDevice(), device);
    EXPECT_EQ(loop.GetDevice(), device);
    EXPECT_EQ(device->createdMeshes.size(), 3u) << "floor, needle and cabinet, once each";
    EXPECT_EQ(device->Holder(), std::this_thread::get_id()) << "the device is back";
    EXPECT_EQ(device->callsFromAnotherThread, 0) << "used only by the thread that held it";
    device->ClearLog();
    loop.Frame();
    EXPECT_GT(device->CallsOf(RecordingDevice::Call::DrawSubset).size(), 5u);
    EXPECT_EQ(device->CallsOf(RecordingDevice::Call::Present).size(), 1u);
    EXPECT_EQ(device->callsFromAnotherThread, 0);
}

TEST(MadeAhead, WhatFailsWhileTheSceneIsMadeAheadEndsTheStartUp) {
    VirtualClock clock(1'000'000);
    HeadlessWindowSystem windows(clock);
    GameSettings settings = test::BenchSettings();
    EventTrace trace;
    MainWindowAhead ahead =
        OpenMainWindowHidden(windows, settings, "bwd.cfg", /*windowed=*/true, /*display=*/-1);
    RecordingDevice* device = windows.LastDevice();
    device->failNextCreate = true;

    GameLoopParts parts = RealSceneParts(clock, windows, settings, trace);
    parts.ahead = std::move(ahead);
    GameLoop loop(std::move(parts));
    loop.PrepareWhileHidden();
    EXPECT_THROW(loop.StartUp(), DeviceError);
    EXPECT_EQ(device->Holder(), std::thread::id{}) << "the worker let the device go";
    EXPECT_EQ(device->callsFromAnotherThread, 0);
}

// A device the scene's worker cannot take (its context cannot be made current there) is said
// before the (full-screen) main window shows.
TEST(MadeAhead, ADeviceTheWorkerCannotTakeIsSaidBeforeTheWindowShows) {
    VirtualClock clock(1'000'000);
    HeadlessWindowSystem windows(clock);
    GameSettings settings = test::BenchSettings();
    EventTrace trace;
    MainWindowAhead ahead =
        OpenMainWindowHidden(windows, settings, "bwd.cfg", /*windowed=*/false, /*display=*/-1);
    windows.LastDevice()->failTake = true;
    GameLoopParts parts = RealSceneParts(clock, windows, settings, trace);
    parts.ahead = std::move(ahead);
    GameLoop loop(std::move(parts));
    loop.PrepareWhileHidden();
    EXPECT_THROW(loop.StartUp(), DeviceError);
    EXPECT_FALSE(windows.Opened()[0]->shown);
}

// Made at start-up instead (no device made ahead): a device that cannot be made, or a scene
// with nothing to draw, ends the start with the window never shown.
TEST(StartUp, WhatCannotBeMadeEndsItBeforeTheWindowShows) {
    struct Case {
        const char* what;
        bool deviceFails, sceneEmpty;
    };
    for (const Case& c : {Case{"the device", true, false}, Case{"an empty scene", false, true}}) {
        VirtualClock clock(1'000'000);
        HeadlessWindowSystem windows(clock);
        windows.failDevice = c.deviceFails;
        GameSettings settings = test::BenchSettings();
        EventTrace trace;
        GameLoopParts parts = RealSceneParts(clock, windows, settings, trace);
        parts.loadScene = [&](Device&, SceneAssets&) { return !c.sceneEmpty; };
        GameLoop loop(std::move(parts));
        if (c.deviceFails)
            EXPECT_THROW(loop.StartUp(), DeviceError) << c.what;
        else
            EXPECT_FALSE(loop.StartUp()) << c.what;
        ASSERT_EQ(windows.Opened().size(), 1u) << c.what;
        EXPECT_FALSE(windows.Opened()[0]->shown) << c.what;
    }
}

// A cabinet without its bwd.cfg plays on the settings built into the game: a coin goes in on
// the coin key and Escape ends the program.
TEST(MissingSettings, TheBuiltInKeysFeedACoinAndEscapeQuits) {
    const std::filesystem::path file = "/nonexistent-brasswood-folder/bwd.cfg";
    SettingsAtStart start = MakeSettingsForStart(ReadSettingsFile(file), file);
    VirtualClock clock(1'000'000);
    HeadlessWindowSystem windows(clock);
    EventTrace trace;
    GameLoopParts parts;
    parts.programFolder = test::kFolder;
    parts.settings = &start.settings;
    parts.clock = &clock;
    parts.windows = &windows;
    parts.sound = std::make_unique<test::RecordingSound>();
    parts.trace = &trace;
    parts.loadScene = [](Device&, SceneAssets&) { return true; };
    parts.endProcess = [](int status) { throw Ended{status}; };
    GameLoop loop(std::move(parts));
    ASSERT_TRUE(loop.StartUp());
    const std::uint32_t id = loop.MainWindow()->Id();
    windows.Script().Key(id, '5', false);
    loop.Frame();
    EXPECT_EQ(loop.State().match.Credits, 1) << "the coin key 5";
    windows.Script().Key(id, 27, false);
    try {
        for (int i = 0; i < 3; ++i) loop.Frame();
        FAIL() << "Escape did not end the program";
    } catch (const Ended& ended) {
        EXPECT_EQ(ended.status, 0);
    }
}

}  // namespace
}  // namespace bw
