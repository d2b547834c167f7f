// Whole games in virtual time: the states, credits, displays, marquee and cues in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/reaction.h"
#include "match_rig.h"

namespace bw {
namespace {

using test::MatchRig;
using test::RigOptions;
using Log = std::vector<std::string>;

// Path prefix for every sound effect the cues load on channel 2, so expected log entries can be
// built from a file name under it.
const std::string kFx = test::kFolder + "/sound fx/";

// Linear search of the sound log for an exact entry; the order and number of matches are ignored.
bool Contains(const Log& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// A fresh rig starts in Attract with the needle at 107, the spin at 180 and the attract camera
// both live and written to the device's view transform; no view name is set yet. PlayIntro alone
// loads and plays the intro on channel 2.
TEST(MatchStartUp, IdleCabinetFacingThePlayer) {
    MatchRig rig;
    EXPECT_EQ(rig.match->State(), MatchState::Attract);
    EXPECT_TRUE(rig.state.AttractMode);
    EXPECT_EQ(rig.state.NeedleValue, 107.0f);
    EXPECT_EQ(rig.state.SpinAngle, 180.0f);
    EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamAttract);
    EXPECT_EQ(rig.device.transforms.at(TransformState::View), ViewOf(rig.cameras.CamAttract));
    EXPECT_EQ(rig.state.ViewName, View::None);
    rig.match->PlayIntro();
    EXPECT_EQ(rig.sound.Take(), (Log{"LoadMP3(2," + kFx + "intro.mp3)", "PlayMP3(2)"}));
}

// Each timer is rendered as name, interval in ms and enabled flag, in the order the collection
// holds them. At start-up only the prompt blink and the music restart run; every game timer waits
// disabled.
TEST(MatchTimers, AddedInTheCabinetsOrderWithTimpanLast) {
    MatchRig rig;
    std::vector<std::string> names;
    for (const auto& timer : rig.timers.Timers())
        names.push_back(timer->Name() + "/" + std::to_string(timer->IntervalMs()) +
                        (timer->Enabled() ? "/on" : "/off"));
    EXPECT_EQ(names, (std::vector<std::string>{
                         "bellDelay/3500/off", "shotPoll/1/off", "restAfterShot/500/off",
                         "awaitPanToDial/1/off", "dialHold/2000/off", "awaitReturnPan/1/off",
                         "promptBlink/450/on", "musicRestart/1/on", "panStep/1/off"}));
}

// Coin to game over, one player, checking each step of every round.
TEST(OnePlayerGame, FromCoinToGameOver) {
    MatchRig rig;
    std::string timerFault;
    // Runs after every frame of the whole game, so timer consistency is checked at each step and
    // not only where the test asserts.
    rig.afterFrame = [&] {
        // Only the first non-empty report is kept, so the final check shows where the timers first
        // disagreed with the state and later frames cannot overwrite it.
        if (timerFault.empty()) timerFault = test::CheckTimers(*rig.match, rig.state);
    };
    // Set away from 180 so that the coin is seen to reset the turn.
    rig.state.SpinAngle = 271.5f;  // the attract spin
    rig.KeyUp(test::kKeyCoin);
    EXPECT_EQ(rig.state.match.Credits, 1);
    EXPECT_EQ(rig.state.SpinAngle, 180.0f);
    EXPECT_EQ(rig.sound.Take(), (Log{"LoadMP3(2," + kFx + "coinup.mp3)", "PlayMP3(2)"}));

    // The start press spends the one credit and moves straight to SignalWait, panning towards the
    // one-player low view.
    rig.KeyUp(test::kKeyStart1);
    EXPECT_EQ(rig.state.match.Credits, 0);
    EXPECT_EQ(rig.match->State(), MatchState::SignalWait);
    EXPECT_FALSE(rig.state.AttractMode);
    EXPECT_EQ(rig.state.ViewName, View::P1Down);
    EXPECT_FALSE(rig.state.SplitMode);
    EXPECT_EQ(rig.cameras.PanTarget(), rig.cameras.CamP1Down);
    EXPECT_EQ(rig.state.match.PlayerCount, 1);
    EXPECT_EQ(rig.state.match.RoundsLeft, 10);
    EXPECT_EQ(rig.state.match.MarqueeImage, 10);
    EXPECT_EQ(rig.state.match.P1DisplayImage, 0);
    EXPECT_EQ(rig.state.match.P2DisplayImage, 0);
    // Starting a game loads the background music on channel 1, lowers it by 25 and plays it.
    EXPECT_EQ(rig.sound.Take(), (Log{"LoadMP3(1," + test::kFolder + "/music/background.mp3)",
                                     "SetAttenuation(1,-25)", "PlayMP3(1)"}));

    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The bell comes 210 frames after the round begins. At 60 frames per second that is 3.5 s,
        // the bellDelay interval of 3500 ms, with one frame of slack.
        const int toBell = rig.RunUntilState(MatchState::WaitingForFire);
        EXPECT_NEAR(toBell, 210, 1);  // 3.5 s
        EXPECT_EQ(rig.sound.Take(), (Log{"LoadMP3(2," + kFx + "bell.mp3)", "PlayMP3(2)"}));
        // At the bell both displays show image 11 and the needle is back at 107.
        EXPECT_EQ(rig.state.match.P1DisplayImage, 11);
        EXPECT_EQ(rig.state.match.P2DisplayImage, 11);
        EXPECT_EQ(rig.state.NeedleValue, 107.0f);
        EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamP1Down);

        rig.P1ShootAfter(5);
        EXPECT_EQ(rig.match->State(), MatchState::Rest);
        EXPECT_FALSE(rig.state.WaitingForFire);
        // The cock cue on channel 3 comes before the shot cue on channel 4, each rewound before it
        // plays.
        EXPECT_EQ(rig.sound.Take(),
                  (Log{"RewindMP3(3)", "PlayMP3(3)", "RewindMP3(4)", "PlayMP3(4)"}));
        EXPECT_EQ(rig.cameras.PanTarget(), rig.cameras.CamP1Up);  // cocking turns the camera up
        // Every round is won by player 1, so the score and display equal the round number. The
        // marquee reads 11 minus the round, for example 8 after the third shot.
        EXPECT_EQ(rig.state.match.P1Score, round);
        EXPECT_EQ(rig.state.match.P1DisplayImage, round);
        EXPECT_EQ(rig.state.match.P2DisplayImage, 0);
        EXPECT_EQ(rig.state.match.MarqueeImage, 11 - round);

        // The rest before the pan to the dial lasts 30 frames, 0.5 s, matching restAfterShot at
        // 500 ms.
        EXPECT_NEAR(rig.RunUntilState(MatchState::PanToDial), 30, 1);  // 0.5 s
        EXPECT_EQ(rig.state.match.RoundsLeft, 10 - round);
        // Once the round is counted the marquee drops one more, to 10 minus the round. The tenth
        // round shows 11 instead of 0; for example after round 3 it reads 7.
        EXPECT_EQ(rig.state.match.MarqueeImage, round < 10 ? 10 - round : 11);
        EXPECT_TRUE(rig.state.match.DialShown);
        EXPECT_EQ(rig.cameras.PanTarget(), rig.cameras.CamScore);

        rig.RunUntilState(MatchState::DialShown);
        EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamScore);
        // Reaching the dial plays the rank announcement for the draw, here the first of the fast
        // ones.
        EXPECT_EQ(rig.sound.Take(), (Log{"LoadMP3(2," + kFx + "fast/fast1.mp3)", "PlayMP3(2)"}));

        // The dial stays 120 frames, 2 s, matching dialHold at 2000 ms, before the camera heads
        // back to the low view.
        EXPECT_NEAR(rig.RunUntilState(MatchState::ReturnPan), 120, 1);  // 2 s
        EXPECT_EQ(rig.cameras.PanTarget(), rig.cameras.CamP1Down);
        EXPECT_TRUE(rig.state.match.DialShown);
        // One more frame hides the dial. After the tenth round attract mode is already back on in
        // that same frame.
        rig.Frame();
        EXPECT_FALSE(rig.state.match.DialShown);
        EXPECT_EQ(rig.state.AttractMode, round == 10);
        if (round < 10) {
            rig.RunUntilState(MatchState::SignalWait);
            EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamP1Down);
            // Between rounds nothing sounds until the next bell.
            EXPECT_TRUE(rig.sound.Take().empty());
        }
    }
    EXPECT_EQ(rig.state.match.MarqueeImage, 11);
    EXPECT_TRUE(rig.sound.Take().empty());
    // Game over stops the music on channel 1 before the game-over cue plays.
    rig.RunUntilState(MatchState::Attract);
    EXPECT_EQ(rig.sound.Take(),
              (Log{"StopMP3(1)", "LoadMP3(2," + kFx + "gameover.mp3)", "PlayMP3(2)"}));
    EXPECT_TRUE(rig.state.AttractMode);
    EXPECT_FALSE(rig.state.SplitMode);
    EXPECT_EQ(rig.cameras.PanTarget(), rig.cameras.CamAttract);
    // The score, display, rounds and camera target are reset for attract. The view name and player
    // count keep the last game's values.
    EXPECT_EQ(rig.state.match.P1Score, 0);
    EXPECT_EQ(rig.state.match.P1DisplayImage, 0);
    EXPECT_EQ(rig.state.match.RoundsLeft, 10);
    EXPECT_EQ(rig.state.match.MarqueeImage, 11);  // left as it was
    EXPECT_EQ(rig.state.ViewName, View::P1Down);
    EXPECT_EQ(rig.state.match.PlayerCount, 1);
    EXPECT_EQ(rig.LastTrace("gameover"), "gameover");
    // The pan to the attract camera runs on after the state change; the live camera reaches it
    // only when the pan ends.
    rig.RunUntil([&] { return !rig.cameras.Panning(); });
    EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamAttract);
    // An empty string means no frame of the game found the timers out of step with the state.
    EXPECT_EQ(timerFault, "");
}

TEST(Trace, ReportsTheGameAndChangesNothing) {
    // Two rigs get the same inputs, one tracing and one not, so any difference in sound, frame
    // count or camera would come from tracing itself.
    MatchRig traced(/*withTrace=*/true), quiet(/*withTrace=*/false);
    for (MatchRig* rig : {&traced, &quiet}) {
        rig->StartGame(2);
        rig->Frames(20);
        rig->Frame([&] {
            rig->match->OnKeyDown(test::kKeyP2Cock, 0);
            rig->match->OnKeyDown(test::kKeyP2Fire, 0);
        });
        rig->RunUntilState(MatchState::WaitingForFire);
        // Rounds 2 to 10 are played with PlayRound(12) on both rigs, so the whole game runs to
        // game over.
        for (int round = 2; round <= 10; ++round) rig->PlayRound(12);
    }
    EXPECT_EQ(traced.sound.Take(), quiet.sound.Take());
    EXPECT_EQ(traced.frames, quiet.frames);
    EXPECT_EQ(traced.state.LiveCamera, quiet.state.LiveCamera);
    EXPECT_TRUE(quiet.trace.empty());
    std::vector<std::string> events;
    for (const std::string& line : traced.trace)
        if (line.rfind("state", 0) != 0) events.push_back(line);
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(events[0], "coin credits=1");
    EXPECT_EQ(events[1], "start players=2");
    EXPECT_EQ(events[2].rfind("bell heard=", 0), 0u) << events[2];
    // The two-player shot reports which player fired, here only player 2, and the ticks spent
    // waiting; the needle value that follows is not compared.
    EXPECT_EQ(events[3].rfind("shot p1=0 p2=1 waitingTicks=20 needle=", 0), 0u) << events[3];
    EXPECT_EQ(events[4], "rank " + kFx + "medium/medium1.mp3");
    EXPECT_EQ(events.back(), "gameover");
    // The first state change is the third trace line, right after the coin and start lines.
    EXPECT_EQ(traced.trace[2], "state Attract -> SignalWait");
}

// Two-player start needs no pan: the split camera is live at once while the marquee is set to 10.
TEST(TwoPlayerGame, StartsInTheSplitViewAtOnce) {
    MatchRig rig;
    rig.KeyUp(test::kKeyCoin);
    rig.KeyUp(test::kKeyStart2);
    EXPECT_EQ(rig.state.match.PlayerCount, 2);
    EXPECT_EQ(rig.state.ViewName, View::P2Split);
    EXPECT_TRUE(rig.state.SplitMode);
    EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamP2Split);
    EXPECT_FALSE(rig.cameras.Panning());
    EXPECT_EQ(rig.state.match.MarqueeImage, 10);
}

// Who fires on which frame, and the score after the round.
// Two fires score by their time stamps, not by the frames that read them: both score when
// they lie within one tick period of each other, the earlier draw is the dial's, and a fire
// later than that counts for nothing. The fires arrive while a frame is drawn (5 ms), so the
// loop reads them only after it.
TEST(TwoPlayerGame, FiresWithinOneTickPeriodBothScoreWhicheverFrameReadsThem) {
    struct Row {
        int firstPlayer;
        // Microseconds; 16,667 is one frame at 60 per second. Gaps up to 16,000 fall within it and
        // both fires score; 16,667 and beyond reach it and only the first scores.
        std::int64_t gapUs;  // the second player's fire after the first's
        bool bothScore;
    };
    std::vector<Row> rows;
    for (int first : {1, 2}) {
        for (std::int64_t gap : {0, 1'000, 3'000, 7'000, 16'000})
            rows.push_back({first, gap, true});
        for (std::int64_t gap : {16'667, 25'000, 40'000}) rows.push_back({first, gap, false});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE("player " + std::to_string(row.firstPlayer) + " first, " +
                     std::to_string(row.gapUs) + " us apart");
        // Each frame takes 5 ms to draw on the virtual clock, so fires stamped inside it wait in
        // the queue until the loop reads input after the draw.
        MatchRig rig(RigOptions{.drawCostUs = 5'000});
        std::vector<DrawResult> draws;
        rig.match->SetDrawHook([&](const DrawResult& d) { draws.push_back(d); });
        rig.StartGame(2);
        const std::int64_t heard = rig.match->BellHeardUs();
        // Both players cock at the same instant, so either fire is allowed to count.
        rig.PushKeyAt(rig.clock.NowUs(), test::kKeyP1Cock, true);
        rig.PushKeyAt(rig.clock.NowUs(), test::kKeyP2Cock, true);
        rig.Frames(12);
        // The next frame is drawn from now for 5 ms.
        const std::int64_t firstUs = rig.clock.NowUs() + 1'500;
        const std::int64_t secondUs = firstUs + row.gapUs;
        // The other player: 3 - 1 = 2 and 3 - 2 = 1.
        const int second = 3 - row.firstPlayer;
        auto fireKey = [](int player) { return player == 1 ? test::kKeyP1Fire : test::kKeyP2Fire; };
        rig.PushKeyAt(firstUs, fireKey(row.firstPlayer), true);
        rig.PushKeyAt(secondUs, fireKey(second), true);
        rig.RunUntilState(MatchState::Rest);

        const std::int16_t firstScore =
            row.firstPlayer == 1 ? rig.state.match.P1Score : rig.state.match.P2Score;
        const std::int16_t secondScore =
            row.firstPlayer == 1 ? rig.state.match.P2Score : rig.state.match.P1Score;
        EXPECT_EQ(firstScore, 1);
        EXPECT_EQ(secondScore, row.bothScore ? 1 : 0);
        // Draw times are the rounded ms from the bell being heard. For a gap of 3,000 us the
        // second draw is 3 ms after the first.
        const double firstMs = std::round(static_cast<double>(firstUs - heard) / 1000.0);
        const double secondMs = std::round(static_cast<double>(secondUs - heard) / 1000.0);
        // The needle shows the first fire's time, converted to seconds.
        EXPECT_EQ(rig.state.NeedleValue, NeedleReading(firstMs / 1000.0));
        // One DrawResult per scoring fire, each carrying its player's own time stamp.
        ASSERT_EQ(draws.size(), row.bothScore ? 2u : 1u);
        for (const DrawResult& d : draws) {
            EXPECT_EQ(d.drawMs, d.player == row.firstPlayer ? firstMs : secondMs) << d.player;
        }
        // The round goes on as after a single shot.
        rig.RunUntilState(MatchState::WaitingForFire);
        // Either way the next round starts with one round counted and the split camera still live.
        EXPECT_EQ(rig.state.match.RoundsLeft, 9);
        EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamP2Split);
    }
}

// Player 2's input in the frame after a lone shot that scored finds no round.
TEST(TwoPlayerGame, AFireAfterTheRoundEndedDoesNothing) {
    MatchRig rig;
    rig.StartGame(2);
    rig.Frame([&] {
        // Player 1 cocks and fires inside one frame, so the round ends before player 2 acts.
        rig.PushKey(test::kKeyP1Cock, true);
        rig.PushKey(test::kKeyP1Fire, true);
    });
    rig.RunUntilState(MatchState::Rest);
    rig.sound.Take();
    rig.KeyDown(test::kKeyP2Cock);
    rig.KeyDown(test::kKeyP2Fire);
    EXPECT_EQ(rig.state.match.P1Score, 1);
    EXPECT_EQ(rig.state.match.P2Score, 0);
    EXPECT_FALSE(rig.state.P2Fired);
    const Log cues = rig.sound.Take();
    // Neither cue on channels 5 and 6 plays for the late input.
    EXPECT_FALSE(Contains(cues, "PlayMP3(5)"));
    EXPECT_FALSE(Contains(cues, "PlayMP3(6)"));
}

TEST(GameOver, StartDuringTheLastReturnPanStartsAtOnceAndSkipsTheGameOver) {
    MatchRig rig;
    rig.StartGame(1);
    for (int round = 1; round < 10; ++round) rig.PlayRound();
    // The coin arrives during the last round so that a credit is ready for the restart.
    rig.KeyUp(test::kKeyCoin);
    rig.P1ShootAfter(3);
    rig.RunUntilState(MatchState::ReturnPan);
    EXPECT_FALSE(rig.state.AttractMode);
    // Entering ReturnPan alone is too early: the start is ignored and the credit stays.
    rig.KeyUp(test::kKeyStart1);  // too early: still the old game
    EXPECT_EQ(rig.state.match.Credits, 1);
    ASSERT_TRUE(rig.cameras.Panning());
    // The frame run by KeyUp has already made attract mode true while the pan is still running.
    EXPECT_TRUE(rig.state.AttractMode);  // from the first tick of the return-pan wait
    rig.sound.Take();
    // Now the start is taken: a fresh game begins before the old one could announce game over.
    rig.KeyUp(test::kKeyStart1);
    EXPECT_EQ(rig.state.match.Credits, 0);
    EXPECT_EQ(rig.match->State(), MatchState::SignalWait);
    EXPECT_FALSE(rig.state.AttractMode);
    EXPECT_EQ(rig.state.match.RoundsLeft, 10);
    EXPECT_EQ(rig.state.match.MarqueeImage, 10);
    // Waiting until the return-pan timer stops covers the frames where the old game would have
    // stopped the music and played game over.
    rig.RunUntil([&] { return !rig.match->Timers().awaitReturnPan->Enabled(); });
    const Log cues = rig.sound.Take();
    EXPECT_FALSE(Contains(cues, "StopMP3(1)"));
    EXPECT_FALSE(Contains(cues, "LoadMP3(2," + kFx + "gameover.mp3)"));
    // An empty result means no gameover line was ever traced.
    EXPECT_EQ(rig.LastTrace("gameover"), "");
    EXPECT_EQ(rig.match->State(), MatchState::SignalWait);
    rig.RunUntilState(MatchState::WaitingForFire);
    EXPECT_EQ(rig.state.match.RoundsLeft, 10);
    EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamP1Down);
}

// A game started during the last return pan of another gets its own layout, whatever the
// game before it was: one cabinet for one player, the split screen for two.
TEST(GameOver, AGameStartedDuringTheLastReturnPanHasItsOwnLayout) {
    struct Case {
        int before, after;
        bool split;
        View view;
    };
    // Every pairing of one and two players before and after, so the new layout is seen not to
    // inherit the old game's.
    for (const Case c : {Case{2, 1, false, View::P1Down}, Case{1, 2, true, View::P2Split},
                         Case{2, 2, true, View::P2Split}, Case{1, 1, false, View::P1Down}}) {
        SCOPED_TRACE(std::to_string(c.before) + " players, then " + std::to_string(c.after));
        MatchRig rig;
        rig.StartGame(c.before);
        for (int round = 1; round < 10; ++round) rig.PlayRound();
        rig.KeyUp(test::kKeyCoin);
        rig.P1ShootAfter(3);
        rig.RunUntilState(MatchState::ReturnPan);
        // One frame into the return pan, so attract mode is on and the start can be taken.
        rig.Frame();
        ASSERT_TRUE(rig.state.AttractMode);
        ASSERT_TRUE(rig.cameras.Panning());
        rig.KeyUp(c.after == 2 ? test::kKeyStart2 : test::kKeyStart1);
        ASSERT_EQ(rig.state.match.PlayerCount, c.after);
        rig.RunUntilState(MatchState::WaitingForFire);
        EXPECT_EQ(rig.state.SplitMode, c.split);
        EXPECT_EQ(rig.state.ViewName, c.view);
    }
}

TEST(GameOver, TwoPlayerStartDuringTheGameOverPan) {
    MatchRig rig;
    rig.StartGame(1);
    for (int round = 1; round <= 10; ++round) rig.PlayRound();
    ASSERT_EQ(rig.match->State(), MatchState::Attract);
    // After the tenth round the state is Attract while the camera is still panning to the attract
    // view.
    ASSERT_TRUE(rig.cameras.Panning());  // on its way to the attract view
    rig.KeyUp(test::kKeyCoin);
    rig.Frame([&] {
        rig.match->OnKeyUp(test::kKeyStart2, 0);
        // The start sets the split camera inside the frame, before the pan step of that frame
        // runs.
        EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamP2Split);  // set at once...
    });
    EXPECT_NE(rig.state.LiveCamera, rig.cameras.CamP2Split);  // ...and the pan moves it on
    EXPECT_TRUE(rig.state.SplitMode);
    rig.RunUntil([&] { return !rig.cameras.Panning(); });
    // The pan started by game over still ends on the attract camera, even with the new two-player
    // game running.
    EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamAttract);  // the old pan carried it on
    rig.RunUntilState(MatchState::WaitingForFire);
    rig.PlayRound();
    EXPECT_EQ(rig.state.LiveCamera, rig.cameras.CamP2Split);  // ReturnToView brings it back
}

TEST(Credits, StartRequestsNeedACreditAndAttractMode) {
    MatchRig rig;
    // With no credit both starts are ignored and the cabinet stays in Attract.
    rig.KeyUp(test::kKeyStart1);
    rig.KeyUp(test::kKeyStart2);
    EXPECT_EQ(rig.match->State(), MatchState::Attract);
    rig.StartGame(1);
    rig.KeyUp(test::kKeyCoin);
    // A coin during a game leaves the turn alone (the frame holds it at 180 in a game, so the
    // key goes straight to its handler here).
    rig.state.SpinAngle = 12.0f;
    rig.sound.Take();
    rig.match->OnKeyUp(test::kKeyCoin, 0);
    EXPECT_EQ(rig.state.match.Credits, 2);
    EXPECT_EQ(rig.state.SpinAngle, 12.0f);
    EXPECT_EQ(rig.sound.Take(), (Log{"LoadMP3(2," + kFx + "coinup.mp3)", "PlayMP3(2)"}));
    // Neither start works during a game: both credits stay and the game goes on with one player.
    rig.KeyUp(test::kKeyStart1);
    rig.KeyUp(test::kKeyStart2);
    EXPECT_EQ(rig.state.match.Credits, 2);
    EXPECT_EQ(rig.state.match.PlayerCount, 1);
    EXPECT_EQ(rig.match->State(), MatchState::WaitingForFire);
}

TEST(Credits, ACoinAtTheTopOfTheCountStillSoundsAndKeepsTheCount) {
    MatchRig rig;
    // 32766, one below the largest int16_t.
    rig.state.match.Credits = std::numeric_limits<std::int16_t>::max() - 1;
    rig.KeyUp(test::kKeyCoin);
    rig.KeyUp(test::kKeyCoin);
    // The first coin reaches 32767 and the second leaves it there, yet both still play the coin
    // cue.
    EXPECT_EQ(rig.state.match.Credits, 32767);
    EXPECT_EQ(rig.sound.Take(), (Log{"LoadMP3(2," + kFx + "coinup.mp3)", "PlayMP3(2)",
                                     "LoadMP3(2," + kFx + "coinup.mp3)", "PlayMP3(2)"}));
    rig.KeyUp(test::kKeyStart1);
    // A start spends one credit from the capped count, leaving 32766.
    EXPECT_EQ(rig.state.match.Credits, 32766);
}

TEST(Rounds, NobodyFiresTheRoundWaitsForEverAndExitStillWorks) {
    MatchRig rig;
    rig.StartGame(1);
    // 3000 frames, 50 s at 60 per second, with no shot: the round neither times out nor leaves
    // WaitingForFire.
    rig.Frames(3000);
    EXPECT_EQ(rig.match->State(), MatchState::WaitingForFire);
    EXPECT_EQ(rig.state.NeedleValue, 0.0f);  // the needle rests at 0
    rig.KeyUp(test::kKeyExit);
    EXPECT_EQ(rig.exitKeyCalls, 1);
}

TEST(Rounds, BlinkAndMusicLoopRunFromStartUp) {
    MatchRig rig;
    int blinks = 0;
    bool last = rig.state.BlinkOn;
    rig.afterFrame = [&] {
        if (rig.state.BlinkOn != last) ++blinks;
        last = rig.state.BlinkOn;
    };
    // 270 frames at 60 per second is 4.5 s; at 450 ms per toggle that is 10 changes of BlinkOn,
    // give or take one.
    rig.Frames(270);                      // 4.5 s
    // One loop call per frame, even though no game has started.
    EXPECT_EQ(rig.sound.loopCalls, 270);  // the music loop is polled every frame
    EXPECT_NEAR(blinks, 10, 1);           // the prompt blinks every 450 ms
}

// Which cues each setting silences in a one-round game.
TEST(Settings, EachSettingSilencesOnlyItsCues) {
    struct Row {
        bool music, fx, announcers;
        std::vector<std::string> present, absent;
    };
    const std::string music = "LoadMP3(1," + test::kFolder + "/music/background.mp3)";
    const std::string bell = "LoadMP3(2," + kFx + "bell.mp3)";
    const std::string rank = "LoadMP3(2," + kFx + "fast/fast1.mp3)";
    const std::string coin = "LoadMP3(2," + kFx + "coinup.mp3)";
    const std::string over = "LoadMP3(2," + kFx + "gameover.mp3)";
    const Row rows[] = {
        {false, true, true, {coin, bell, rank, over, "StopMP3(1)", "PlayMP3(3)"}, {music}},
        {true, false, true, {coin, music, rank, over}, {bell, "PlayMP3(3)", "PlayMP3(4)"}},
        {true, true, false, {coin, music, bell, "StopMP3(1)"}, {rank, over}},
    };
    for (const Row& row : rows) {
        MatchRig rig;
        rig.settings.MusicOn = row.music;
        rig.settings.SoundFxOn = row.fx;
        rig.settings.AnnouncersOn = row.announcers;
        rig.StartGame(1);
        for (int round = 1; round <= 10; ++round) rig.PlayRound();
        EXPECT_EQ(rig.match->State(), MatchState::Attract);
        // The score back at 0 shows the game reached game over whatever was silenced.
        EXPECT_EQ(rig.state.match.P1Score, 0);  // the game ran to its end either way
        const Log log = rig.sound.Take();
        for (const auto& e : row.present) EXPECT_TRUE(Contains(log, e)) << e;
        for (const auto& e : row.absent) EXPECT_FALSE(Contains(log, e)) << e;
    }
}

}  // namespace
}  // namespace bw
