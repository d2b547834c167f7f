// The needle and the draw times, the rank number and the rank call.
#include "game/reaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/rank_random.h"
#include "match_rig.h"

namespace bw {
namespace {

using test::MatchRig;
using test::RigOptions;

TEST(NeedleReading, FallsAt107PerSecondOfTheDrawHeldBetween0And107) {
    const struct {
        double seconds;
        float reading;
    } rows[] = {
        {-0.005, 107.0f},  // fired before the bell was heard
        {0.0, 107.0f},    {0.242, 81.106f}, {0.243, 80.999f}, {0.5, 53.5f}, {0.532, 50.076f},
        {0.533, 49.969f}, {0.999, 0.107f},  {1.0, 0.0f},      {3.0, 0.0f},  // never below 0
    };
    for (const auto& row : rows)
        EXPECT_NEAR(NeedleReading(row.seconds), row.reading, 1e-4) << row.seconds;
    // Computed in double and rounded once to float.
    EXPECT_EQ(NeedleReading(0.243), static_cast<float>(107.0 * (1.0 - 0.243)));
}

TEST(RankNumber, RoundsHalfToEvenWithAFloorOfOne) {
    struct Row {
        double r;
        std::int16_t n;
    };
    const double tieAt1_5 = 1.5 / 3.5, tieAt2_5 = 2.5 / 3.5;
    ASSERT_EQ(tieAt1_5 * 3.5, 1.5);  // these draws land exactly on the halves
    ASSERT_EQ(tieAt2_5 * 3.5, 2.5);
    for (Row row :
         {Row{0.0, 1}, Row{0.1, 1}, Row{0.125, 1}, Row{0.25, 1}, Row{0.4, 1}, Row{tieAt1_5, 2},
          Row{0.5, 2}, Row{tieAt2_5, 2}, Row{0.72, 3}, Row{0.999999, 3}}) {
        EXPECT_EQ(RankNumber(row.r), row.n) << row.r;
    }
}

TEST(RankRandom, SameSequenceEveryRunWithinZeroToOne) {
    RankRandom a, b;
    int counts[4] = {};
    for (int i = 0; i < 7000; ++i) {
        const double r = a.Next();
        ASSERT_EQ(r, b.Next());
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ++counts[RankNumber(r)];
    }
    EXPECT_EQ(counts[0], 0);
    // n = 1 about 3/7 of the draws, 2 and 3 about 2/7 each.
    EXPECT_NEAR(counts[1], 3000, 200);
    EXPECT_NEAR(counts[2], 2000, 200);
    EXPECT_NEAR(counts[3], 2000, 200);
}

std::string Rank(const std::string& rank, int n) {
    return "LoadMP3(2," + test::kFolder + "/sound fx/" + rank + "/" + rank + std::to_string(n) +
           ".mp3)";
}

// Readings and the files loaded on channel 2, in order; each load is followed by a play.
TEST(PlayRankSound, ThreeIndependentTestsWhereTheSecondLoadReplacesTheFirst) {
    struct Row {
        float reading;
        std::vector<std::string> loads;
    };
    const Row rows[] = {
        {107.0f, {Rank("fast", 1)}},
        {81.0f, {Rank("fast", 1)}},
        {80.5f, {Rank("fast", 1), Rank("medium", 1)}},
        {80.0f, {Rank("medium", 1)}},
        {50.0f, {Rank("medium", 1)}},
        {49.5f, {Rank("medium", 1), Rank("slow", 1)}},
        {49.0f, {Rank("slow", 1)}},
        {-1.7833f, {Rank("slow", 1)}},
    };
    MatchRig rig;
    for (const Row& row : rows) {
        rig.state.NeedleValue = row.reading;
        rig.sound.Take();
        rig.match->PlayRankSound();
        std::vector<std::string> expected;
        for (const std::string& load : row.loads) {
            expected.push_back(load);
            expected.push_back("PlayMP3(2)");
        }
        EXPECT_EQ(rig.sound.Take(), expected) << row.reading;
    }
}

TEST(PlayRankSound, OneDrawServesAllTestsAndChoosesTheFileNumber) {
    MatchRig rig;
    int draws = 0;
    rig.match->SetRandom([&] {
        ++draws;
        return 0.9;  // 3.15 -> 3
    });
    rig.state.NeedleValue = 80.5f;
    rig.match->PlayRankSound();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(rig.sound.Take(), (std::vector<std::string>{Rank("fast", 3), "PlayMP3(2)",
                                                          Rank("medium", 3), "PlayMP3(2)"}));
}

TEST(PlayRankSound, AnnouncersOffMakesNoCallAndDrawsNothing) {
    MatchRig rig;
    rig.settings.AnnouncersOn = false;
    int draws = 0;
    rig.match->SetRandom([&] {
        ++draws;
        return 0.0;
    });
    rig.match->PlayRankSound();
    EXPECT_TRUE(rig.sound.Take().empty());
    EXPECT_EQ(draws, 0);
}

// A round from the bell on a bench running as told: player 1 cocks at once and fires drawMs
// after the bell is heard (his keys' own time stamps); returns the frozen reading.
struct Drawn {
    float reading = -1;
    std::string shot;  // the trace's shot line
    std::vector<std::string> loads;
    double p1Seconds = -1;
};

Drawn DrawAfter(MatchRig& rig, double drawMs) {
    rig.StartGame(1);
    const std::int64_t heard = rig.match->BellHeardUs();
    EXPECT_NE(heard, Match::kNoTime);
    const std::int64_t fire = heard + static_cast<std::int64_t>(drawMs * 1000.0 + 0.5);
    rig.PushKeyAt(std::min(fire, rig.clock.NowUs()), test::kKeyP1Cock, true);
    rig.PushKeyAt(fire, test::kKeyP1Fire, true);
    rig.RunUntilState(MatchState::Rest);
    Drawn d;
    d.reading = rig.state.NeedleValue;
    d.shot = rig.LastTrace("shot");
    d.p1Seconds = rig.state.P1DrawSeconds;
    rig.sound.Take();
    rig.RunUntilState(MatchState::DialShown);
    EXPECT_EQ(rig.state.NeedleValue, d.reading) << "the reading stays frozen";
    for (const std::string& e : rig.sound.Take())
        if (e.rfind("LoadMP3", 0) == 0) d.loads.push_back(e);
    return d;
}

// The same draw reads the same at any frame rate and through late frames: the reading comes
// from the fire's time stamp, not from the frames that passed.
TEST(DrawTiming, TheSameDrawReadsTheSameAtAnyFrameRate) {
    const struct {
        const char* name;
        RigOptions options;
    } benches[] = {
        {"60 fps", {}},
        {"30 fps", {.drawCostUs = 33'333}},
        {"144 fps", {.frameCap = false, .drawCostUs = 6'944}},
        {"late frames of 27 ms", {.drawCostUs = 27'000}},
        {"slow 90 ms frames", {.drawCostUs = 90'000}},
    };
    // Draws in microseconds and what the readout shows for them, in whole milliseconds.
    const struct {
        double drawMs, shownMs;
    } draws[] = {{0.0, 0}, {121.5, 122}, {243.0, 243}, {400.25, 400}, {999.0, 999}};
    for (const auto& draw : draws) {
        const float expected = NeedleReading(draw.shownMs / 1000.0);
        for (const auto& bench : benches) {
            MatchRig rig(bench.options);
            const Drawn d = DrawAfter(rig, draw.drawMs);
            EXPECT_EQ(d.reading, expected) << bench.name << ", " << draw.drawMs << " ms";
            EXPECT_EQ(d.p1Seconds, draw.shownMs / 1000.0) << bench.name;
        }
    }
}

TEST(DrawTiming, TheNeedleSweepsWithTheFramesPresentationTime) {
    MatchRig rig(RigOptions{.drawCostUs = 5'000});
    rig.StartGame(1);
    const std::int64_t heard = rig.match->BellHeardUs();
    for (int frame = 0; frame < 40; ++frame) {
        const std::int64_t drawStart = rig.clock.NowUs();
        rig.Frame();
        // Shown at the frame's presentation: its start plus the 5 ms drawing takes.
        const double seconds = static_cast<double>(drawStart + 5'000 - heard) / 1e6;
        EXPECT_FLOAT_EQ(rig.state.NeedleValue, NeedleReading(seconds)) << frame;
    }
    EXPECT_LT(rig.state.NeedleValue, 107.0f * (1.0f - 0.6f));
}

// The bell is heard at its play call plus the device's output latency: a fire in between is
// a draw of 0, read at full scale.
TEST(DrawTiming, TheBellIsHeardAfterTheDevicesLatency) {
    MatchRig rig;
    rig.sound.latencyUs = 40'000;
    rig.StartGame(1);
    const std::int64_t heard = rig.match->BellHeardUs();
    const std::string bell = rig.LastTrace("bell");
    EXPECT_EQ(bell, "bell heard=" + std::to_string(heard));
    // The play call came at the bell's tick; 40 ms later it is heard.
    rig.PushKeyAt(heard - 30'000, test::kKeyP1Cock, true);
    rig.PushKeyAt(heard - 20'000, test::kKeyP1Fire, true);
    rig.RunUntilState(MatchState::Rest);
    EXPECT_EQ(rig.state.NeedleValue, 107.0f);
    EXPECT_EQ(rig.state.P1DrawSeconds, 0.0);
    EXPECT_NE(rig.LastTrace("shot").find(" draw_ms_p1=0.000"), std::string::npos)
        << rig.LastTrace("shot");
}

// Without sound (effects off, or no device) the bell is "heard" when the first frame that shows
// the needle at full scale is presented.
TEST(DrawTiming, WithoutSoundTheFirstPresentedFrameRingsTheBell) {
    for (const bool effectsOff : {true, false}) {
        MatchRig rig(RigOptions{.drawCostUs = 7'000});
        if (effectsOff)
            rig.settings.SoundFxOn = false;
        else
            rig.sound.latencyUs = -1;  // no sound device
        rig.KeyUp(test::kKeyCoin);
        rig.KeyUp(test::kKeyStart1);
        rig.RunUntil([&] { return rig.match->State() == MatchState::WaitingForFire; });
        EXPECT_EQ(rig.match->BellHeardUs(), Match::kNoTime) << effectsOff;
        const std::int64_t frameStart = rig.clock.NowUs();
        rig.Frame();
        EXPECT_EQ(rig.match->BellHeardUs(), frameStart + 7'000) << effectsOff;
        EXPECT_EQ(rig.LastTrace("bell"),
                  "bell heard=" + std::to_string(frameStart + 7'000) + " from=frame");
    }
}

// The rank call follows the reading of the draw time, with the cabinet's thresholds.
TEST(DrawTiming, RankAtTheZonesEdges) {
    const struct {
        double drawMs;
        float reading;
        std::vector<std::string> loads;
    } rows[] = {
        {242, 81.106f, {Rank("fast", 1)}},
        {243, 80.999f, {Rank("fast", 1), Rank("medium", 1)}},  // above 80: fast, then medium
        {532, 50.076f, {Rank("medium", 1)}},
        {533, 49.969f, {Rank("medium", 1), Rank("slow", 1)}},  // below 50: slow stays
        {1500, 0.0f, {Rank("slow", 1)}},
    };
    for (const auto& row : rows) {
        MatchRig rig;
        const Drawn d = DrawAfter(rig, row.drawMs);
        EXPECT_NEAR(d.reading, row.reading, 1e-3) << row.drawMs;
        EXPECT_EQ(d.loads, row.loads) << row.drawMs;
        char expected[32];
        std::snprintf(expected, sizeof expected, " draw_ms_p1=%.3f", row.drawMs);
        EXPECT_NE(d.shot.find(expected), std::string::npos) << d.shot;
        EXPECT_EQ(RankOfReading(d.reading),
                  row.drawMs <= 242 ? DrawRank::Fast
                                    : (row.drawMs <= 532 ? DrawRank::Medium : DrawRank::Slow));
    }
}

// What the readout shows is what is ranked and recorded: a draw just past a zone's edge in
// microseconds is called by the millisecond it shows, not by the microseconds behind it.
TEST(DrawTiming, TheShownMillisecondIsRankedAndRecorded) {
    const struct {
        double drawMs;  // the fire's stamp after the bell heard
        double shownMs;
        std::vector<std::string> loads;
    } rows[] = {
        {242.4, 242, {Rank("fast", 1)}},
        {242.6, 243, {Rank("fast", 1), Rank("medium", 1)}},  // shows 0.243: read 80.999
        {532.4, 532, {Rank("medium", 1)}},
        {532.6, 533, {Rank("medium", 1), Rank("slow", 1)}},  // shows 0.533: slow
    };
    for (const auto& row : rows) {
        MatchRig rig;
        std::vector<DrawResult> draws;
        rig.match->SetDrawHook([&](const DrawResult& d) { draws.push_back(d); });
        const Drawn d = DrawAfter(rig, row.drawMs);
        EXPECT_EQ(d.reading, NeedleReading(row.shownMs / 1000.0)) << row.drawMs;
        EXPECT_EQ(d.loads, row.loads) << row.drawMs;
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].drawMs, row.shownMs);
        EXPECT_EQ(draws[0].reading, d.reading);
        EXPECT_EQ(draws[0].rank, RankOfReading(d.reading));
        char shown[16];
        std::snprintf(shown, sizeof shown, "%.3f", d.p1Seconds);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%.3f", row.shownMs / 1000.0);
        EXPECT_STREQ(shown, expected);
    }
}

// The bell counts from the device's latency only when it is believable; otherwise from the
// first frame presented after it, as without sound.
TEST(DrawTiming, AnUnbelievableLatencyCountsTheBellFromTheFrame) {
    const struct {
        const char* name;
        std::int64_t latencyUs;
        bool negativeFails;
        bool fromFrame;
    } rows[] = {
        {"0", 0, true, true},           {"-1 reported", -1, false, true},
        {"5 ms", 5'000, true, false},   {"150 ms", 150'000, true, false},
        {"2 s", 2'000'000, true, true}, {"query fails", -1, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MatchRig rig(RigOptions{.drawCostUs = 6'000});
        rig.sound.latencyUs = row.latencyUs;
        rig.sound.negativeLatencyFails = row.negativeFails;
        rig.StartGame(1);
        const std::int64_t tick = rig.clock.NowUs();
        if (!row.fromFrame) {
            EXPECT_EQ(rig.match->BellHeardUs(), tick + row.latencyUs);
            EXPECT_EQ(rig.LastTrace("bell"), "bell heard=" + std::to_string(tick + row.latencyUs));
            continue;
        }
        EXPECT_EQ(rig.match->BellHeardUs(), Match::kNoTime);
        rig.Frame();
        EXPECT_EQ(rig.match->BellHeardUs(), tick + 6'000);
        EXPECT_EQ(rig.LastTrace("bell"),
                  "bell heard=" + std::to_string(tick + 6'000) + " from=frame");
    }
}

// Two players: each draw is timed, the dial shows the earlier one, both are reported.
TEST(DrawTiming, TwoPlayersTheDialShowsTheEarlierDraw) {
    MatchRig rig;
    std::vector<DrawResult> draws;
    rig.match->SetDrawHook([&](const DrawResult& d) { draws.push_back(d); });
    rig.StartGame(2);
    const std::int64_t heard = rig.match->BellHeardUs();
    rig.PushKeyAt(heard, test::kKeyP1Cock, true);
    rig.PushKeyAt(heard, test::kKeyP2Cock, true);
    rig.RunUntil([&] { return rig.clock.NowUs() >= heard + 250'000; });
    // Both fires reach the same waiting tick (before the next slot): both score, the dial takes
    // player 2's, 5 ms earlier.
    const std::int64_t slot = rig.NextSlotUs();
    rig.PushKeyAt(slot - 8'000, test::kKeyP2Fire, true);
    rig.PushKeyAt(slot - 3'000, test::kKeyP1Fire, true);
    rig.RunUntilState(MatchState::Rest);
    // Each draw in the whole milliseconds the readout shows.
    const double p1Ms = std::round(static_cast<double>(slot - 3'000 - heard) / 1000.0);
    const double p2Ms = std::round(static_cast<double>(slot - 8'000 - heard) / 1000.0);
    EXPECT_EQ(rig.state.NeedleValue, NeedleReading(p2Ms / 1000.0));
    EXPECT_EQ(rig.state.match.P1Score, 1);
    EXPECT_EQ(rig.state.match.P2Score, 1);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].player, 1);
    EXPECT_NEAR(draws[0].drawMs, p1Ms, 1e-6);
    EXPECT_EQ(draws[1].player, 2);
    EXPECT_NEAR(draws[1].drawMs, p2Ms, 1e-6);
    EXPECT_EQ(draws[0].round, 1);
    EXPECT_EQ(draws[1].rank, RankOfReading(NeedleReading(p2Ms / 1000.0)));
}

}  // namespace
}  // namespace bw
