// The visual bell through the real frame loop in virtual time: the draw counts from the first
// frame presented with the flash, with the bell's sound or without; the flash lasts 150 ms from
// that frame at any frame rate; and it is drawn in every camera view.
#include <gtest/gtest.h>

#include <set>

#include "match_rig.h"
#include "render/overlay_text.h"

namespace bw::test {
namespace {

GameOptions WithVisualBell(bool on) {
    GameOptions options;
    options.visualBell = on;
    return options;
}

// Each presented frame: when it was presented and whether it drew the bell's brass frame.
struct Presented {
    std::int64_t us;
    bool flash;
};

// The bench with the device's calls kept frame by frame; each frame takes drawCostUs to draw
// and present.
struct BellBench {
    MatchRig rig;
    std::vector<Presented> frames;

    explicit BellBench(std::int64_t drawCostUs, bool visualBell = true)
        : rig(RigOptions{.withDevice = true, .options = WithVisualBell(visualBell)}) {
        rig.device.onPresent = [this, drawCostUs] {
            rig.clock.AdvanceUs(drawCostUs);
            frames.push_back({rig.clock.NowUs(), DrewBellFrame()});
            rig.device.ClearLog();
        };
    }
    // A strip in brass from the screen's top left corner: the frame round the screen.
    bool DrewBellFrame() const {
        for (const auto& r : rig.device.log) {
            if (r.call != RecordingDevice::Call::DrawScreenStrip) continue;
            for (const ScreenVertex& v : r.vertices)
                if (v.colour == records_colour::kBrass && v.x == 0 && v.y == 0) return true;
        }
        return false;
    }
    // The bell's frame comes next: coin, start, on to the bell's tick.
    void ToTheBell(int players = 1) {
        rig.StartGame(players);
        frames.clear();
    }
};

// With the visual bell the draw counts from the first frame presented with the flash: with the
// bell's sound (which still rings, but its latency is not asked for), without sound effects,
// and without a sound device alike.
TEST(VisualBell, TheDrawCountsFromTheFirstFrameShowingTheFlash) {
    const struct {
        const char* name;
        bool effectsOn;
        std::int64_t latencyUs;
    } rows[] = {
        {"sound effects on", true, 12'600},
        {"sound effects off", false, 12'600},
        {"no sound device", true, -1},
    };
    for (const auto& row : rows) {
        BellBench bench(7'000);
        MatchRig& rig = bench.rig;
        rig.settings.SoundFxOn = row.effectsOn;
        rig.sound.latencyUs = row.latencyUs;
        rig.KeyUp(kKeyCoin);
        rig.KeyUp(kKeyStart1);
        rig.sound.plays.clear();
        rig.RunUntilState(MatchState::WaitingForFire);
        bench.frames.clear();
        bool rang = false;
        for (const auto& play : rig.sound.plays) rang = rang || play.file.ends_with("/bell.mp3");
        EXPECT_EQ(rang, row.effectsOn) << row.name << ": the bell rings with effects on";
        EXPECT_EQ(rig.match->BellHeardUs(), Match::kNoTime) << row.name;
        EXPECT_TRUE(rig.state.BellFlash) << row.name;

        const std::int64_t frameStart = rig.clock.NowUs();
        rig.Frame();
        ASSERT_EQ(bench.frames.size(), 1u);
        EXPECT_TRUE(bench.frames[0].flash) << row.name;
        const std::int64_t seen = frameStart + 7'000;
        EXPECT_EQ(bench.frames[0].us, seen) << row.name;
        EXPECT_EQ(rig.match->BellHeardUs(), seen) << row.name;
        EXPECT_EQ(rig.LastTrace("bell"), "bell heard=" + std::to_string(seen) + " from=light")
            << row.name;

        // A fire 200 ms after the flash was seen is a draw of 200 ms.
        rig.PushKeyAt(rig.NextSlotUs(), kKeyP1Cock, true);
        rig.PushKeyAt(seen + 200'000, kKeyP1Fire, true);
        rig.RunUntilState(MatchState::Rest);
        EXPECT_EQ(rig.state.P1DrawSeconds, 0.2) << row.name;
        EXPECT_NE(rig.LastTrace("shot").find(" draw_ms_p1=200.000"), std::string::npos)
            << row.name << ": " << rig.LastTrace("shot");
    }
}

// The flash is drawn in every frame presented within 150 ms of its first one, and in none
// after, at any frame rate and through a shot that comes before its end; without the visual
// bell it is never drawn.
TEST(VisualBell, TheFlashLasts150MillisecondsFromItsFirstFrame) {
    const struct {
        const char* name;
        std::int64_t drawCostUs;
        int shootAfterFrames;  // from the bell's frame; -1: no shot while it flashes
    } rows[] = {
        {"60 fps", 0, -1},
        {"60 fps, a shot at once", 0, 1},
        {"30 fps", 33'333, -1},
        {"late frames of 27 ms", 27'000, -1},
    };
    for (const auto& row : rows) {
        BellBench bench(row.drawCostUs);
        MatchRig& rig = bench.rig;
        bench.ToTheBell();
        for (int i = 0; i < 30; ++i) {
            if (i == row.shootAfterFrames) {
                rig.Frame([&] {
                    rig.PushKey(kKeyP1Cock, true);
                    rig.PushKey(kKeyP1Fire, true);
                });
            } else {
                rig.Frame();
            }
        }
        ASSERT_FALSE(bench.frames.empty());
        ASSERT_TRUE(bench.frames[0].flash) << row.name;
        const std::int64_t first = bench.frames[0].us;
        EXPECT_EQ(rig.match->BellHeardUs(), first) << row.name;
        std::size_t flashing = 0;
        for (const Presented& f : bench.frames) {
            EXPECT_EQ(f.flash, f.us - first < kBellFlashUs)
                << row.name << ", frame at +" << (f.us - first) << " us";
            if (f.flash) ++flashing;
        }
        EXPECT_GE(flashing, 2u) << row.name;
        EXPECT_GE(bench.frames.back().us - first, kBellFlashUs) << row.name;
        EXPECT_FALSE(rig.state.BellFlash) << row.name;
    }

    BellBench off(0, false);
    off.ToTheBell();
    off.rig.Frames(30);
    for (const Presented& f : off.frames) EXPECT_FALSE(f.flash) << "the visual bell is off";
    EXPECT_FALSE(off.rig.state.BellFlash);
}

// Whatever the player looks at, the flash is there: the frame round the screen is drawn at the
// bell in each camera view of a one- and a two-player game (the view changed before each bell).
TEST(VisualBell, EveryCameraViewShowsTheFlash) {
    for (const int players : {1, 2}) {
        BellBench bench(0);
        MatchRig& rig = bench.rig;
        rig.KeyUp(kKeyCoin);
        rig.KeyUp(players == 2 ? kKeyStart2 : kKeyStart1);
        std::set<View> seen;
        std::set<bool> split;
        for (int round = 1; round <= 10; ++round) {
            rig.RunUntilState(MatchState::SignalWait);
            rig.RunUntil([&] { return !rig.cameras.Panning(); });
            rig.KeyDown(kKeyView);
            rig.RunUntilState(MatchState::WaitingForFire);
            bench.frames.clear();
            rig.Frame();
            ASSERT_EQ(bench.frames.size(), 1u);
            EXPECT_TRUE(bench.frames[0].flash) << players << " players, round " << round
                                               << ", view " << ViewText(rig.state.ViewName);
            seen.insert(rig.state.ViewName);
            split.insert(rig.state.SplitMode);
            rig.P1ShootAfter(3);
            rig.RunUntil([&] { return rig.match->State() != MatchState::WaitingForFire; });
        }
        if (players == 1) {
            EXPECT_EQ(seen, (std::set<View>{View::P1Down, View::P1Up, View::P1Top}));
        } else {
            EXPECT_EQ(seen, (std::set<View>{View::AttractMode, View::P2Top, View::P2Split}));
            EXPECT_EQ(split, (std::set<bool>{false, true})) << "the split view and the others";
        }
    }
}

}  // namespace
}  // namespace bw::test
