// The camera pans: unit steps, the 100-unit snap, exact arrival, the view transform on every
// tick, and the view cycles.
#include "render/cameras.h"

#include <gtest/gtest.h>

#include "core/timer.h"
#include "standins/recording_device.h"

namespace bw {
namespace {

// Members are built in declaration order, so state and device exist before cameras takes them.
struct PanBench : ::testing::Test {
    GameState state;
    RecordingDevice device;
    TimerSet timers;
    Cameras cameras{state, &device};
    std::uint32_t nowMs = 0;

    PanBench() {
        // The pan timer lives in the bench's TimerSet, so a pan advances only when Tick steps it.
        cameras.AttachPanTimer(timers);
        cameras.SetupCameras();
    }
    // Virtual time moves 17 ms a tick; the tick counts below expect one pan step per Tick.
    void Tick() {
        nowMs += 17;
        timers.Step(nowMs);
    }
    // Ticks until the pan ends; returns the number of ticks.
    int RunPan(int limit = 2000) {
        int ticks = 0;
        // The limit stops a pan that never ends; the test then fails on a count of 2000.
        while (cameras.Panning() && ticks < limit) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    // Each logged SetTransform call counts as one view set.
    long ViewSets() const {
        return static_cast<long>(device.CallsOf(RecordingDevice::Call::SetTransform).size());
    }
};

TEST_F(PanBench, RecordsHoldTheirViews) {
    EXPECT_EQ(cameras.CamAttract, (CameraRecord{{0, 20, 90}, {0, 0, 0}}));
    EXPECT_EQ(cameras.CamP1Down, (CameraRecord{{25, 20, 0}, {0, 0, 0}}));
    EXPECT_EQ(cameras.CamP1Up, (CameraRecord{{25, 20, 0}, {0, 20, 0}}));
    EXPECT_EQ(cameras.CamP1Top, (CameraRecord{{8, 17, 1}, {-29, -540, 1}}));
    EXPECT_EQ(cameras.CamP2Split, (CameraRecord{{41, 21, 12}, {36, 20, 12}}));
    EXPECT_EQ(cameras.CamP2Top, (CameraRecord{{0, 30, 1}, {0, 0, 0}}));
    EXPECT_EQ(cameras.CamScore, (CameraRecord{{0, 16, 17}, {0, -25, -787}}));
}

TEST_F(PanBench, ApplyCameraSetsTheViewAtOnce) {
    cameras.ApplyCamera(cameras.CamAttract);
    EXPECT_EQ(state.LiveCamera, cameras.CamAttract);
    ASSERT_EQ(ViewSets(), 1);
    EXPECT_EQ(device.transforms.at(TransformState::View), ViewOf(cameras.CamAttract));
    EXPECT_FALSE(cameras.Panning());
}

struct PanCase {
    const char* name;
    // Pointers to members let a case name a record of the fixture's own Cameras, which exists only
    // once the fixture is built.
    CameraRecord Cameras::*from;
    CameraRecord Cameras::*to;
    int ticks;
};

std::string PanName(const ::testing::TestParamInfo<PanCase>& param) {
    return param.param.name;
}

class NamedPans : public PanBench, public ::testing::WithParamInterface<PanCase> {};

// The far component jumps on the first tick; the pan lasts as long as the largest of the rest.
TEST_P(NamedPans, EndExactlyOnTheRecordAfterTheLongestStep) {
    const PanCase& c = GetParam();
    cameras.ApplyCamera(cameras.*c.from);
    // Clears the ApplyCamera transform so only the pan's view sets are counted.
    device.ClearLog();
    cameras.StartPan(cameras.*c.to);
    EXPECT_TRUE(cameras.Panning());
    EXPECT_EQ(RunPan(), c.ticks);
    EXPECT_EQ(state.LiveCamera, cameras.*c.to);
    EXPECT_EQ(ViewSets(), c.ticks);  // the view is set on every tick, the last one included
    EXPECT_EQ(device.transforms.at(TransformState::View), ViewOf(cameras.*c.to));
}

// P1Down to P1Top: target y is 540 away and jumps; the rest differ by 17, 3, 1, 29 and 1, so 29
// ticks. P1Up to Score: target z 787 jumps, the longest other is target y 45. Attract to P1Down:
// eye z 90. Score to P1Down: target z jumps, then eye x and target y 25.
INSTANTIATE_TEST_SUITE_P(
    Pans, NamedPans,
    ::testing::Values(PanCase{"P1DownToP1Top", &Cameras::CamP1Down, &Cameras::CamP1Top, 29},
                      PanCase{"P1UpToScore", &Cameras::CamP1Up, &Cameras::CamScore, 45},
                      PanCase{"AttractToP1Down", &Cameras::CamAttract, &Cameras::CamP1Down, 90},
                      PanCase{"ScoreToP1Down", &Cameras::CamScore, &Cameras::CamP1Down, 25}),
    PanName);

TEST_F(PanBench, FirstTickOfP1DownToP1TopJumpsTargetYAndStepsTheRest) {
    cameras.ApplyCamera(cameras.CamP1Down);
    cameras.StartPan(cameras.CamP1Top);
    Tick();
    // One unit toward P1Top per component: eye 25,20,0 to 24,19,1, target x 0 to -1 and z 0 to 1,
    // while target y, 540 away, lands on -540 at once.
    EXPECT_EQ(state.LiveCamera, (CameraRecord{{24, 19, 1}, {-1, -540, 1}}));
}

// A component exactly 100 units away steps; 101 (either side) jumps.
TEST_F(PanBench, SnapOnlyBeyondAHundredUnits) {
    struct Row {
        float from, to;
        int ticks;
    };
    // Equal values still take one tick: the first tick finds nothing left and ends the pan.
    for (Row row : {Row{0, 100, 100}, Row{100, 0, 100}, Row{0, 101, 1}, Row{0, -101, 1},
                    Row{0, -100, 100}, Row{5, 5, 1}}) {
        // ApplyCamera resets the live camera each row, and RunPan has ended the previous pan.
        cameras.ApplyCamera({{0, 0, 0}, {row.from, 0, 0}});
        cameras.StartPan({{0, 0, 0}, {row.to, 0, 0}});
        EXPECT_EQ(RunPan(), row.ticks) << row.from << " -> " << row.to;
        EXPECT_EQ(state.LiveCamera.target.x, row.to);
    }
}

TEST_F(PanBench, ReturnToViewPansToTheNamedRecord) {
    cameras.ApplyCamera(cameras.CamScore);
    state.ViewName = View::P1Top;
    cameras.ReturnToView();
    EXPECT_EQ(cameras.PanTarget(), cameras.CamP1Top);
    RunPan();
    EXPECT_EQ(state.LiveCamera, cameras.CamP1Top);
}

// The first StartPan is already at its target and ends on one tick. None and Score name no game
// view, so ReturnToView restarts a pan to the current target.
TEST_F(PanBench, ReturnToViewWithoutAGameViewKeepsTheTargetAndStillRuns) {
    cameras.ApplyCamera(cameras.CamP2Top);
    cameras.StartPan(cameras.CamP2Top);
    EXPECT_EQ(RunPan(), 1);
    for (View view : {View::None, View::Score}) {
        state.ViewName = view;
        cameras.ReturnToView();
        EXPECT_TRUE(cameras.Panning()) << ViewText(view);
        EXPECT_EQ(cameras.PanTarget(), cameras.CamP2Top);
        EXPECT_EQ(RunPan(), 1);  // already there: the first tick ends it
    }
}

TEST_F(PanBench, StartPanDuringAPanGoesOnFromWhereTheCameraIs) {
    cameras.ApplyCamera(cameras.CamAttract);
    cameras.StartPan(cameras.CamP1Down);
    for (int i = 0; i < 10; ++i) Tick();
    // Ten unit steps from eye z 90. Eye x is then 10 and eye y 20, both nearer P2Top than z's 79.
    EXPECT_EQ(state.LiveCamera.eye.z, 80);
    cameras.StartPan(cameras.CamP2Top);
    EXPECT_EQ(RunPan(), 79);  // eye z 80 -> 1
    EXPECT_EQ(state.LiveCamera, cameras.CamP2Top);
}

TEST_F(PanBench, ApplyCameraDuringAPanLetsThePanCarryOn) {
    cameras.ApplyCamera(cameras.CamScore);
    cameras.StartPan(cameras.CamAttract);
    Tick();
    // Replaces the live camera but not the target; the pan goes on from P2Split toward Attract.
    cameras.ApplyCamera(cameras.CamP2Split);
    EXPECT_EQ(state.LiveCamera, cameras.CamP2Split);
    EXPECT_TRUE(cameras.Panning());
    RunPan();
    EXPECT_EQ(state.LiveCamera, cameras.CamAttract);
}

struct CycleRow {
    std::int16_t players;
    View from;
    View to;
    bool splitAfter;
    CameraRecord Cameras::*record;
};

TEST_F(PanBench, ViewCyclesForOneAndTwoPlayers) {
    // One player cycles P1Down, P1Top, P1Up; None goes to P1Up. Two players cycle AttractMode,
    // P2Top, P2Split, and any other view goes to AttractMode; SplitMode ends true only on P2Split.
    const CycleRow rows[] = {
        {1, View::P1Down, View::P1Top, true, &Cameras::CamP1Top},
        {1, View::P1Up, View::P1Down, true, &Cameras::CamP1Down},
        {1, View::P1Top, View::P1Up, true, &Cameras::CamP1Up},
        {1, View::None, View::P1Up, true, &Cameras::CamP1Up},
        {2, View::AttractMode, View::P2Top, false, &Cameras::CamP2Top},
        {2, View::P2Top, View::P2Split, true, &Cameras::CamP2Split},
        {2, View::P2Split, View::AttractMode, false, &Cameras::CamAttract},
        {2, View::P1Down, View::AttractMode, false, &Cameras::CamAttract},
    };
    for (const CycleRow& row : rows) {
        state.match.PlayerCount = row.players;
        state.ViewName = row.from;
        state.SplitMode = true;  // a one-player cycle leaves it alone
        cameras.CycleView();
        EXPECT_EQ(state.ViewName, row.to) << ViewText(row.from);
        EXPECT_EQ(state.SplitMode, row.splitAfter) << ViewText(row.from);
        EXPECT_EQ(cameras.PanTarget(), cameras.*row.record) << ViewText(row.from);
        // Ends each pan so the next CycleView is not ignored.
        RunPan();
    }
}

TEST_F(PanBench, CycleViewDoesNothingWhileAPanRuns) {
    state.match.PlayerCount = 2;
    state.ViewName = View::P2Split;
    state.SplitMode = true;
    cameras.ApplyCamera(cameras.CamP2Split);
    cameras.StartPan(cameras.CamScore);
    // Ignored while panning: view, split flag and target stay as they were.
    cameras.CycleView();
    EXPECT_EQ(state.ViewName, View::P2Split);
    EXPECT_TRUE(state.SplitMode);
    EXPECT_EQ(cameras.PanTarget(), cameras.CamScore);
    RunPan();
    cameras.CycleView();
    EXPECT_EQ(state.ViewName, View::AttractMode);
}

TEST(CamerasWithoutPanTimer, APanEndsAtOnce) {
    GameState state;
    // Built without a device and with no pan timer attached, so StartPan lands on the target at
    // once.
    Cameras cameras{state};
    cameras.SetupCameras();
    cameras.StartPan(cameras.CamP1Top);
    EXPECT_FALSE(cameras.Panning());
    EXPECT_EQ(state.LiveCamera, cameras.CamP1Top);
}

}  // namespace
}  // namespace bw
