// The needle sweep, the rank number and the rank call.
#include "game/reaction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/rank_random.h"
#include "match_rig.h"

namespace bw {
namespace {

using test::MatchRig;

float SweepFrom107(int steps, std::int16_t fps = 60) {
    float v = kNeedleFullScale;
    for (int i = 0; i < steps; ++i) v = NeedleStep(v, fps);
    return v;
}

TEST(NeedleStep, SixtiethStepLeavesATinyPositiveValueAndTheSixtyFirstGoesBelowZero) {
    const float after60 = SweepFrom107(60);
    EXPECT_GT(after60, 0.0f);
    EXPECT_LT(after60, 1e-4f);
    const float after61 = SweepFrom107(61);
    EXPECT_NEAR(after61, -107.0 / 60.0, 1e-3);
    EXPECT_EQ(SweepFrom107(62), after61);  // at or below 0 it stays
    EXPECT_EQ(SweepFrom107(500), after61);
}

TEST(NeedleStep, StepIsComputedInDoubleAndStoredAsFloat) {
    // 80.25 - 107/60 in double, then rounded once to float.
    EXPECT_EQ(NeedleStep(80.25f, 60), static_cast<float>(80.25 - 107.0 / 60.0));
    EXPECT_EQ(NeedleStep(107.0f, 30), static_cast<float>(107.0 - 107.0 / 30.0));
}

TEST(NeedleStep, ZeroFpsLeavesTheReading) {
    EXPECT_EQ(NeedleStep(50.0f, 0), 50.0f);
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

// Whole rounds at 60 frames per second: the shot comes after k waiting frames; the reading is
// frozen there, and the rank call at the dial follows it.
TEST(ReactionRound, ReadingAfterKFramesAndItsRankCall) {
    struct Row {
        int frames;
        float reading;
        std::vector<std::string> loads;
    };
    const Row rows[] = {
        {0, 107.0f, {Rank("fast", 1)}},
        {15, 80.25f, {Rank("fast", 1), Rank("medium", 1)}},  // above 80, below 81: medium stays
        {16, 78.4667f, {Rank("medium", 1)}},
        {32, 49.9333f, {Rank("medium", 1), Rank("slow", 1)}},
        {33, 48.15f, {Rank("slow", 1)}},
        {90, -1.7833f, {Rank("slow", 1)}},
    };
    for (const Row& row : rows) {
        MatchRig rig;
        rig.StartGame(1);
        rig.P1ShootAfter(row.frames);
        ASSERT_EQ(rig.match->State(), MatchState::Rest) << row.frames;
        EXPECT_NEAR(rig.state.NeedleValue, row.reading, 1e-3) << row.frames;
        EXPECT_EQ(rig.LastTrace("shot").rfind(
                      "shot p1=1 p2=0 waitingTicks=" + std::to_string(row.frames) + " ", 0),
                  0u)
            << rig.LastTrace("shot");
        const float frozen = rig.state.NeedleValue;
        rig.sound.Take();
        rig.RunUntilState(MatchState::DialShown);
        EXPECT_EQ(rig.state.NeedleValue, frozen);
        std::vector<std::string> loads;
        for (const std::string& e : rig.sound.Take())
            if (e.rfind("LoadMP3", 0) == 0) loads.push_back(e);
        EXPECT_EQ(loads, row.loads) << row.frames;
    }
}

}  // namespace
}  // namespace bw
