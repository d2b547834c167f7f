// The players' keys and mouse buttons: the action tables, their guards and the mouse layer.
#include <gtest/gtest.h>

#include <algorithm>

#include "match_rig.h"

namespace bw {
namespace {

using test::MatchRig;
using Log = std::vector<std::string>;

// Counts exact matches, for checking how many times a cue played.
long Count(const Log& log, const std::string& entry) {
    return std::count(log.begin(), log.end(), entry);
}

// A one-player game at its first bell.
struct AtTheBell : ::testing::Test {
    MatchRig rig;
    void SetUp() override {
        // A one-player game run to its first bell; the log is emptied so each test sees only its
        // own cues.
        rig.StartGame(1);
        rig.sound.Take();
    }
};

TEST_F(AtTheBell, FireBeforeCockDoesNothing) {
    // Fire by key and by mouse, press and release, all before cocking: no shot, no cue, no change
    // of state.
    rig.KeyDown(test::kKeyP1Fire);
    rig.Mouse(test::kBtnP1Fire, true);
    rig.Mouse(test::kBtnP1Fire, false);
    EXPECT_FALSE(rig.state.P1Fired);
    EXPECT_TRUE(rig.sound.Take().empty());
    EXPECT_EQ(rig.match->State(), MatchState::WaitingForFire);
}

TEST_F(AtTheBell, TwoActionsOnOneKeyOnlyEverTryTheEarlierRow) {
    // With two actions on one key only the first row that lists it is tried, so this key only
    // cocks.
    rig.settings.KeyP1Fire = test::kKeyP1Cock;      // cock row comes first: the key only cocks
    rig.settings.KeyViewChange = test::kKeyP2Fire;  // fire row of player 2 comes first
    for (int i = 0; i < 3; ++i) rig.KeyDown(test::kKeyP1Cock);
    rig.KeyDown(test::kKeyP2Fire);
    EXPECT_TRUE(rig.state.P1Cocked);
    EXPECT_FALSE(rig.state.P1Fired);
    EXPECT_EQ(rig.state.ViewName, View::P1Down);  // the view change was never tried
    const Log log = rig.sound.Take();
    // Three presses replay the cock cue three times, and the shot cue never plays.
    EXPECT_EQ(Count(log, "PlayMP3(3)"), 3);
    EXPECT_EQ(Count(log, "PlayMP3(4)"), 0);
    EXPECT_EQ(rig.match->State(), MatchState::WaitingForFire);
}

TEST_F(AtTheBell, CockAndFireOnOneMouseButtonCanNeverCock) {
    // Both actions share button 0. Since the test shows this can never cock, the fire row must
    // take the button first.
    rig.settings.BtnP1Cock = rig.settings.BtnP1Fire = 0;
    for (int i = 0; i < 3; ++i) {
        rig.Mouse(0, true);
        rig.Mouse(0, false);
    }
    EXPECT_FALSE(rig.state.P1Cocked);
    EXPECT_FALSE(rig.state.P1Fired);
    EXPECT_TRUE(rig.sound.Take().empty());
}

TEST_F(AtTheBell, MouseButtonsCockAndFireOnceEachPressAndReleaseAreBothEvents) {
    // A mouse press and its release are both events; the release finds the player cocked and has
    // no effect.
    rig.Mouse(test::kBtnP1Cock, true);
    rig.Mouse(test::kBtnP1Cock, false);  // already cocked: the release does nothing
    EXPECT_TRUE(rig.state.P1Cocked);
    EXPECT_EQ(rig.sound.Take(), (Log{"RewindMP3(3)", "PlayMP3(3)"}));
    rig.Mouse(test::kBtnP1Fire, true);  // registered in this frame's waiting tick
    // The fire is registered inside the frame that reads it, so the round is already at Rest
    // before the release.
    EXPECT_EQ(rig.match->State(), MatchState::Rest);
    rig.Mouse(test::kBtnP1Fire, false);
    EXPECT_EQ(rig.sound.Take(), (Log{"RewindMP3(4)", "PlayMP3(4)"}));
    EXPECT_EQ(rig.state.match.P1Score, 1);
}

TEST_F(AtTheBell, AMouseButtonWorksWithNoKeyBoundToItsAction) {
    // With no key bound to fire, mouse fire still works: the binding is not needed for the button.
    rig.settings.KeyP1Fire = 0;  // the button's key-down carries code 0
    rig.KeyDown(test::kKeyP1Cock);
    rig.Mouse(test::kBtnP1Fire, true);
    EXPECT_TRUE(rig.state.P1Fired);
    EXPECT_EQ(rig.match->State(), MatchState::Rest);
}

TEST_F(AtTheBell, PlayerTwoInAOnePlayerGameHasNoEffect) {
    // In a one-player game player 2's keys and buttons change no flag and play no cue.
    rig.KeyDown(test::kKeyP2Cock);
    rig.KeyDown(test::kKeyP2Fire);
    rig.Mouse(test::kBtnP2Cock, true);
    rig.Mouse(test::kBtnP2Fire, true);
    EXPECT_FALSE(rig.state.P2Cocked);
    EXPECT_FALSE(rig.state.P2Fired);
    EXPECT_TRUE(rig.sound.Take().empty());
    EXPECT_EQ(rig.match->State(), MatchState::WaitingForFire);
}

TEST_F(AtTheBell, AHeldCockKeyReplaysTheCueOnEveryRepeatUntilTheShot) {
    // Five repeats of a held key give five rewind and play pairs, since the cue replays while the
    // player is cocked and not yet fired.
    for (int i = 0; i < 5; ++i) rig.KeyDown(test::kKeyP1Cock);
    EXPECT_EQ(rig.sound.Take(),
              (Log{"RewindMP3(3)", "PlayMP3(3)", "RewindMP3(3)", "PlayMP3(3)", "RewindMP3(3)",
                   "PlayMP3(3)", "RewindMP3(3)", "PlayMP3(3)", "RewindMP3(3)", "PlayMP3(3)"}));
    rig.KeyDown(test::kKeyP1Fire);
    rig.sound.Take();
    // After the shot the repeat plays nothing.
    rig.KeyDown(test::kKeyP1Cock);  // the shot is registered: repeats stop counting
    EXPECT_TRUE(rig.sound.Take().empty());
}

TEST_F(AtTheBell, CockingTurnsTheCameraUpOnlyFromTheLowViews) {
    struct Row {
        View view;
        bool pans;
    };
    // The two low views turn the camera up to CamP1Up; P1Up is already up, so no pan starts.
    for (Row row : {Row{View::P1Down, true}, Row{View::P1Top, true}, Row{View::P1Up, false}}) {
        // Lets the previous row's pan finish so Panning reports only this press.
        rig.RunUntil([&] { return !rig.cameras.Panning(); });
        rig.state.ViewName = row.view;
        rig.match->OnKeyDown(test::kKeyP1Cock, 0);
        EXPECT_EQ(rig.cameras.Panning(), row.pans) << ViewText(row.view);
        if (row.pans) {
            EXPECT_EQ(rig.cameras.PanTarget(), rig.cameras.CamP1Up);
        }
        // The pan changes the camera but never the view name.
        EXPECT_EQ(rig.state.ViewName, row.view);
    }
}

TEST_F(AtTheBell, AButtonPressedBeforeTheBellActsAtItsRelease) {
    // Ends the first round so the press can land in the next round's wait before the bell.
    rig.P1ShootAfter(2);
    rig.RunUntilState(MatchState::SignalWait);
    rig.sound.Take();
    rig.Mouse(test::kBtnP1Cock, true);  // before the bell: nothing
    EXPECT_TRUE(rig.sound.Take().empty());
    rig.RunUntilState(MatchState::WaitingForFire);
    EXPECT_FALSE(rig.state.P1Cocked);  // the bell cleared last round's flags
    rig.sound.Take();
    // The release after the bell cocks, so the button acts at the release rather than at the
    // earlier press.
    rig.Mouse(test::kBtnP1Cock, false);
    EXPECT_TRUE(rig.state.P1Cocked);
    EXPECT_EQ(rig.sound.Take(), (Log{"RewindMP3(3)", "PlayMP3(3)"}));
}

TEST_F(AtTheBell, MouseReadsThatReadNothingDoNothing) {
    // The window lost the focus: the mouse is not the game's, the events are gone.
    rig.mouse.SetAcquired(false);
    rig.mouse.PushButton(test::kBtnP1Cock, true);
    rig.match->DrainMouseButtons();
    EXPECT_FALSE(rig.state.P1Cocked);
    // Focus back: the mouse works again.
    rig.mouse.SetAcquired(true);
    rig.Mouse(test::kBtnP1Cock, true);
    EXPECT_TRUE(rig.state.P1Cocked);
}

TEST_F(AtTheBell, AtMostTenEventsWaitBetweenTwoNotifications) {
    rig.Frame([&] {
        // Ten events of button 6, which no action uses, fill the buffer before the cock press.
        for (int i = 0; i < 5; ++i) {  // ten events of an unbound button
            rig.mouse.PushButton(6, true);
            rig.mouse.PushButton(6, false);
        }
        rig.mouse.PushButton(test::kBtnP1Cock, true);  // the eleventh is dropped
        rig.match->DrainMouseButtons();
    });
    EXPECT_FALSE(rig.state.P1Cocked);
    // The drain leaves nothing pending, so the dropped press is gone and not delayed to a later
    // frame.
    EXPECT_FALSE(rig.mouse.Pending());
}

TEST(KeyUp, StartCoinAndExitReleasedWithAModifierDoNothing) {
    // Single modifier values 1, 2 and 4 and the combinations 3 and 7.
    for (std::int16_t shift :
         {std::int16_t{1}, std::int16_t{2}, std::int16_t{4}, std::int16_t{3}, std::int16_t{7}}) {
        MatchRig rig;
        rig.state.match.Credits = 1;
        rig.KeyUp(test::kKeyCoin, shift);
        rig.KeyUp(test::kKeyStart1, shift);
        rig.KeyUp(test::kKeyStart2, shift);
        rig.KeyUp(test::kKeyExit, shift);
        // With any modifier held, no coin, start or exit acts on release, and nothing sounds.
        EXPECT_EQ(rig.state.match.Credits, 1) << shift;
        EXPECT_EQ(rig.match->State(), MatchState::Attract) << shift;
        EXPECT_EQ(rig.exitKeyCalls, 0) << shift;
        EXPECT_TRUE(rig.sound.Take().empty()) << shift;
    }
}

TEST(KeyUp, AModifierStateEqualToABoundKeyActsAsThatKey) {
    MatchRig rig;
    // The release matches when the modifier value equals a binding, whatever key was released.
    rig.settings.KeyCoinUp = 4;  // an odd binding: Alt + any key now reads as this key
    rig.KeyUp('Q', 4);
    EXPECT_EQ(rig.state.match.Credits, 1);
}

TEST(KeyDown, ModifiersDoNotMatterOnKeyDown) {
    MatchRig rig;
    rig.StartGame(1);
    // Modifiers 1 and 6 held on key down still cock and fire.
    rig.KeyDown(test::kKeyP1Cock, 1);
    rig.KeyDown(test::kKeyP1Fire, 6);
    EXPECT_EQ(rig.match->State(), MatchState::Rest);
}

TEST(KeyUp, ExitEndsTheProgramInEveryState) {
    MatchRig rig;
    // Exit works in Attract, then in SignalWait after the start, then while a player is cocked at
    // the bell, counted 1, 2 and 3.
    rig.KeyUp(test::kKeyExit);
    EXPECT_EQ(rig.exitKeyCalls, 1);
    rig.KeyUp(test::kKeyCoin);
    rig.KeyUp(test::kKeyStart1);
    rig.KeyUp(test::kKeyExit);
    EXPECT_EQ(rig.exitKeyCalls, 2);
    rig.RunUntilState(MatchState::WaitingForFire);
    rig.KeyDown(test::kKeyP1Cock);
    rig.KeyUp(test::kKeyExit);
    EXPECT_EQ(rig.exitKeyCalls, 3);
}

TEST(ViewChange, NothingInAttractModeOrDuringAPan) {
    MatchRig rig;
    // In attract mode the view key neither sets a view nor starts a pan.
    rig.KeyDown(test::kKeyView);
    EXPECT_EQ(rig.state.ViewName, View::None);
    EXPECT_FALSE(rig.cameras.Panning());
    rig.KeyUp(test::kKeyCoin);
    rig.KeyUp(test::kKeyStart1);
    ASSERT_TRUE(rig.cameras.Panning());  // the pan to the one-player view
    // During the start pan the view key is ignored: the view and pan target stay on P1Down.
    rig.KeyDown(test::kKeyView);
    EXPECT_EQ(rig.state.ViewName, View::P1Down);
    EXPECT_EQ(rig.cameras.PanTarget(), rig.cameras.CamP1Down);
    rig.RunUntil([&] { return !rig.cameras.Panning(); });
    // After the pan ends the key steps from P1Down to P1Top, and the camera reaches it once that
    // pan finishes.
    rig.KeyDown(test::kKeyView);
    EXPECT_EQ(rig.state.ViewName, View::P1Top);
    rig.RunUntil([&] { return !rig.cameras.Panning(); });
    EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamP1Top);
}

TEST(ViewChange, FirstChangeOfATwoPlayerGameTurnsSplitModeOffAtOnce) {
    MatchRig rig;
    rig.KeyUp(test::kKeyCoin);
    rig.KeyUp(test::kKeyStart2);
    rig.Frame([&] {
        // Called inside the frame so the state is seen before the pan step moves the camera.
        rig.match->OnKeyDown(test::kKeyView, 0);
        EXPECT_FALSE(rig.state.SplitMode);
        EXPECT_EQ(rig.state.ViewName, View::AttractMode);
        EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamP2Split);  // not moved yet
    });
    // The pan started by the first change heads to the attract camera.
    EXPECT_EQ(rig.cameras.PanTarget(), rig.cameras.CamAttract);
}

}  // namespace
}  // namespace bw
