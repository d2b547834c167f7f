// The backbox screen through the real frame loop in virtual time: its window, one present a
// frame beside the main window's, and the focus kept by the main window.
#include <gtest/gtest.h>

#include <cmath>

#include "match_rig.h"

namespace bw {
namespace {

using test::MatchRig;
using test::RigOptions;

// A game with its backbox on the second monitor.
RigOptions WithBackbox() {
    RigOptions options;
    options.backboxDisplay = 1;
    return options;
}

HeadlessWindow* Backbox(MatchRig& rig) {
    for (HeadlessWindow* w : rig.windows.Opened())
        if (w->Options().caption == "Brasswood Backbox") return w;
    return nullptr;
}

TEST(BackboxScreen, OpensBorderlessFullScreenOnItsMonitorWithoutTheFocus) {
    MatchRig rig(WithBackbox());
    HeadlessWindow* backbox = Backbox(rig);
    ASSERT_NE(backbox, nullptr);
    EXPECT_TRUE(backbox->Options().borderless);
    EXPECT_TRUE(backbox->Options().fullScreen);
    EXPECT_FALSE(backbox->Options().openGl)
        << "drawn by the main window's device, shown in its surface";
    EXPECT_EQ(backbox->Options().display, 1);
    EXPECT_TRUE(backbox->shown);
    EXPECT_FALSE(backbox->focused);
    EXPECT_TRUE(rig.loop->MainWindow()->HasInputFocus());
    EXPECT_TRUE(static_cast<HeadlessWindow*>(rig.loop->MainWindow())->pointerKept)
        << "the pointer stays on the game's screen";

    MatchRig plain;
    EXPECT_EQ(Backbox(plain), nullptr) << "no backbox unless asked for";
}

// Each pass of the loop presents the main window and then the backbox, once each.
TEST(BackboxScreen, PresentedOnceEveryFrame) {
    MatchRig rig(WithBackbox());
    HeadlessWindowTarget* target = rig.windows.LastTarget();
    ASSERT_NE(target, nullptr);
    long mainPresents = 0;
    rig.device.onPresent = [&] { ++mainPresents; };
    const int before = target->presents;
    rig.Frames(120);
    EXPECT_EQ(mainPresents, 120);
    EXPECT_EQ(target->presents - before, 120);
    // Through a game as well.
    rig.StartGame(1);
    rig.PlayRound();
    EXPECT_EQ(target->presents - before, rig.frames);
}

// A click that gives the backbox the focus gives it straight back to the main window; the
// backbox's keys never reach the match.
TEST(BackboxScreen, GivesTheFocusBackAndItsKeysDoNothing) {
    MatchRig rig(WithBackbox());
    HeadlessWindow* backbox = Backbox(rig);
    ASSERT_NE(backbox, nullptr);
    auto* main = static_cast<HeadlessWindow*>(rig.loop->MainWindow());
    main->focused = false;
    InputEvent focus;
    focus.kind = EventKind::Focus;
    focus.down = true;
    focus.windowId = backbox->Id();
    focus.timeUs = rig.NextSlotUs();
    rig.windows.Script().Push(focus);
    rig.Frame();
    EXPECT_TRUE(main->focused);
    rig.Frame([&] {
        rig.windows.Script().KeyAt(rig.NextSlotUs(), backbox->Id(), test::kKeyCoin, false, 0);
    });
    EXPECT_EQ(rig.state.match.Credits, 0);
}

// A backbox that cannot be drawn into this frame is left out of it; the game goes on.
TEST(BackboxScreen, AFrameItCannotTakeIsLeftOut) {
    MatchRig rig(WithBackbox());
    HeadlessWindowTarget* target = rig.windows.LastTarget();
    ASSERT_NE(target, nullptr);
    target->unusable = true;
    const int before = target->presents;
    rig.StartGame(1);
    EXPECT_EQ(target->presents, before);
    EXPECT_EQ(rig.match->State(), MatchState::WaitingForFire);
}

// Its monitor switched off mid-game: the backbox goes and the game plays on; switched on again,
// the backbox opens where the monitor now is.
TEST(BackboxScreen, GoesWithItsMonitorAndComesBack) {
    MatchRig rig(WithBackbox());
    HeadlessMonitorWatch* monitor = rig.windows.LastWatch();
    ASSERT_NE(monitor, nullptr);
    rig.StartGame(1);
    monitor->on = false;
    rig.Frame();
    EXPECT_EQ(Backbox(rig), nullptr) << "its window is closed";
    EXPECT_FALSE(static_cast<HeadlessWindow*>(rig.loop->MainWindow())->pointerKept);
    rig.PlayRound();
    EXPECT_EQ(rig.state.match.RoundsLeft, 9) << "the game plays on";
    monitor->area = {1024, 0, 1280, 400};
    monitor->on = true;
    rig.Frame();
    HeadlessWindow* back = Backbox(rig);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->Options().area.has_value());
    EXPECT_EQ(*back->Options().area, (WindowArea{1024, 0, 1280, 400}));
    EXPECT_TRUE(rig.loop->MainWindow()->HasInputFocus());
    const int presents = rig.windows.LastTarget()->presents;
    rig.Frames(10);
    EXPECT_EQ(rig.windows.LastTarget()->presents - presents, 10);
}

// Vertical sync on the main window only: with its present held to the display's refresh (60 and
// 59.94 Hz) and the backbox's not waiting, the loop keeps the display's rate and both windows
// get every frame; two windows never halve it.
TEST(BackboxScreen, TwoWindowsKeepTheDisplaysRate) {
    for (const double hz : {60.0, 59.94}) {
        SCOPED_TRACE(hz);
        RigOptions options = WithBackbox();
        options.refreshRateHz = static_cast<int>(hz + 0.5);
        options.vsyncAvailable = true;
        MatchRig rig(options);
        ASSERT_EQ(rig.loop->MainWindow()->SwapInterval(), 1);
        const double periodUs = 1e6 / hz;
        long presents = 0;
        rig.device.onPresent = [&] {
            // The driver returns at the next refresh, as a vertically synced swap does.
            const double now = static_cast<double>(rig.clock.NowUs());
            const auto next = static_cast<std::int64_t>(std::ceil(now / periodUs) * periodUs);
            rig.clock.AdvanceUs(next - rig.clock.NowUs() + 1);
            ++presents;
        };
        HeadlessWindowTarget* backbox = rig.windows.LastTarget();
        ASSERT_NE(backbox, nullptr);
        rig.Frames(60);
        const std::int64_t startUs = rig.clock.NowUs();
        const int backboxBefore = backbox->presents;
        const long mainBefore = presents;
        rig.Frames(600);
        const double seconds = static_cast<double>(rig.clock.NowUs() - startUs) / 1e6;
        const double rate = static_cast<double>(presents - mainBefore) / seconds;
        EXPECT_GT(rate, hz - 0.6);
        EXPECT_LT(rate, 60.0 + 0.6);
        EXPECT_EQ(backbox->presents - backboxBefore, 600);
    }
}

}  // namespace
}  // namespace bw
