// The operator's options in play, through the real frame loop in virtual time: free play and
// coins per credit (credits, starts and the attract prompt), and each sound group's volume
// reaching the channels it plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/coin_rules.h"
#include "match_rig.h"

namespace bw {
namespace {

using test::MatchRig;
using test::RigOptions;

const std::string kFx = test::kFolder + "/sound fx/";

GameOptions Coins(bool freePlay, int coinsPerCredit) {
    GameOptions o;
    o.freePlay = freePlay;
    o.coinsPerCredit = coinsPerCredit;
    return o;
}

AttractPrompt PromptOf(const MatchRig& rig) {
    return AttractPromptFor(rig.state.match.Credits, rig.state.match.Coins, rig.state.coinRules);
}

// --- Coins and credits -----------------------------------------------------------------------

// Coins go in one by one and a start is asked for after each: which of the starts begins a
// game, and what the prompt says before each start.
struct CoinCase {
    const char* name;
    GameOptions options;
    int coins;                 // inserted before the start
    bool starts;               // the start request begins a game
    int creditsAfter;          // credits left after the start request
    const char* promptBefore;  // the attract prompt with those coins in
};

void PrintTo(const CoinCase& c, std::ostream* out) {
    *out << c.name;
}

class CoinsAndCredits : public ::testing::TestWithParam<CoinCase> {};

TEST_P(CoinsAndCredits, AStartNeedsWhatTheRulesAsk) {
    const CoinCase& c = GetParam();
    MatchRig rig(RigOptions{.options = c.options});
    for (int i = 0; i < c.coins; ++i) rig.KeyUp(test::kKeyCoin);
    EXPECT_EQ(AttractPromptText(PromptOf(rig)), c.promptBefore);
    rig.KeyUp(test::kKeyStart1);
    EXPECT_EQ(rig.match->State() == MatchState::SignalWait, c.starts);
    EXPECT_EQ(rig.state.AttractMode, !c.starts);
    EXPECT_EQ(rig.state.match.Credits, c.creditsAfter);
    EXPECT_EQ(!rig.LastTrace("start").empty(), c.starts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CoinsAndCredits,
    ::testing::Values(
        CoinCase{"one coin a credit, no coin", Coins(false, 1), 0, false, 0, "INSERT COIN"},
        CoinCase{"one coin a credit, one coin", Coins(false, 1), 1, true, 0, "PRESS START"},
        CoinCase{"free play, no coin", Coins(true, 1), 0, true, 0, "PRESS START"},
        // A credit paid for under free play is kept, not spent.
        CoinCase{"free play, one coin", Coins(true, 1), 1, true, 1, "PRESS START"},
        CoinCase{"free play, two coins a credit", Coins(true, 2), 0, true, 0, "PRESS START"},
        CoinCase{"two coins a credit, no coin", Coins(false, 2), 0, false, 0, "INSERT 2 COINS"},
        CoinCase{"two coins a credit, one coin", Coins(false, 2), 1, false, 0,
                 "INSERT 1 MORE COIN"},
        CoinCase{"two coins a credit, two coins", Coins(false, 2), 2, true, 0, "PRESS START"},
        CoinCase{"two coins a credit, three coins", Coins(false, 2), 3, true, 0, "PRESS START"},
        CoinCase{"two coins a credit, four coins", Coins(false, 2), 4, true, 1, "PRESS START"},
        CoinCase{"three coins a credit, one coin", Coins(false, 3), 1, false, 0,
                 "INSERT 2 MORE COINS"},
        CoinCase{"nine coins a credit, eight coins", Coins(false, 9), 8, false, 0,
                 "INSERT 1 MORE COIN"}));

// Two coins a credit over whole games: each pair of coins is one game, an odd coin waits for
// its partner across a game, and the trace counts the coins.
TEST(CoinsAndCredits, TwoCoinsACreditOverWholeGames) {
    MatchRig rig(RigOptions{.options = Coins(false, 2)});
    rig.KeyUp(test::kKeyCoin);
    EXPECT_EQ(rig.LastTrace("coin"), "coin credits=0 coins=1");
    rig.KeyUp(test::kKeyCoin);
    rig.KeyUp(test::kKeyCoin);
    EXPECT_EQ(rig.LastTrace("coin"), "coin credits=1 coins=1");
    rig.KeyUp(test::kKeyStart2);
    ASSERT_EQ(rig.match->State(), MatchState::SignalWait);
    rig.RunUntilState(MatchState::WaitingForFire);
    for (int round = 1; round <= 10; ++round) rig.PlayRound(8);
    ASSERT_EQ(rig.match->State(), MatchState::Attract);
    EXPECT_EQ(rig.state.match.Coins, 1);
    EXPECT_EQ(AttractPromptText(PromptOf(rig)), "INSERT 1 MORE COIN");
    rig.KeyUp(test::kKeyStart1);
    EXPECT_EQ(rig.match->State(), MatchState::Attract) << "one coin is no credit";
    rig.KeyUp(test::kKeyCoin);
    rig.KeyUp(test::kKeyStart1);
    EXPECT_EQ(rig.match->State(), MatchState::SignalWait);
    EXPECT_EQ(rig.state.match.Credits, 0);
}

// Under free play every game after the first starts without a coin as well.
TEST(CoinsAndCredits, FreePlayStartsGameAfterGameWithoutACoin) {
    MatchRig rig(RigOptions{.options = Coins(true, 1)});
    for (int game = 0; game < 2; ++game) {
        rig.KeyUp(test::kKeyStart1);
        ASSERT_EQ(rig.match->State(), MatchState::SignalWait) << "game " << game + 1;
        rig.RunUntilState(MatchState::WaitingForFire);
        for (int round = 1; round <= 10; ++round) rig.PlayRound(8);
        ASSERT_EQ(rig.match->State(), MatchState::Attract);
    }
    EXPECT_TRUE(rig.LastTrace("coin").empty());
}

TEST(AttractPrompt, SaysWhatAStartNeeds) {
    const struct {
        int credits, coins;
        CoinRules rules;
        const char* text;
    } rows[] = {
        {0, 0, {}, "INSERT COIN"},
        {3, 0, {}, "PRESS START"},
        {0, 0, {.freePlay = true}, "PRESS START"},
        {0, 0, {.coinsPerCredit = 2}, "INSERT 2 COINS"},
        {0, 1, {.coinsPerCredit = 2}, "INSERT 1 MORE COIN"},
        {0, 2, {.coinsPerCredit = 5}, "INSERT 3 MORE COINS"},
        {1, 2, {.coinsPerCredit = 5}, "PRESS START"},
        // Rules below one coin a credit are one coin a credit.
        {0, 0, {.coinsPerCredit = 0}, "INSERT COIN"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AttractPromptText(AttractPromptFor(row.credits, row.coins, row.rules)), row.text)
            << row.credits << " credits, " << row.coins << " coins";
}

// --- Volumes ---------------------------------------------------------------------------------

// Every sound of a whole game plays at its group's gain: the music at the music volume, the
// announcer's calls (intro, rank calls, game over) at the announcer's, and the cabinet's own
// sounds (coin, bell, cocks, shots) at the effects volume; all on the channels as they were.
TEST(Volumes, EachSoundPlaysAtItsGroupsGain) {
    GameOptions options;
    options.volumeMusic = 30;
    options.volumeAnnouncer = 75;
    options.volumeEffects = 50;
    MatchRig rig(RigOptions{.options = options});
    rig.StartGame(1);
    for (int round = 1; round <= 10; ++round) rig.PlayRound(8);
    ASSERT_EQ(rig.match->State(), MatchState::Attract);

    const struct {
        const char* file;  // the start of the file's path
        int channel;
        double gain;
    } groups[] = {
        {"/bw/music/", 1, 0.30},
        {"/bw/sound fx/intro.mp3", 2, 0.75},
        {"/bw/sound fx/fast/", 2, 0.75},
        {"/bw/sound fx/medium/", 2, 0.75},
        {"/bw/sound fx/slow/", 2, 0.75},
        {"/bw/sound fx/gameover.mp3", 2, 0.75},
        {"/bw/sound fx/coinup.mp3", 2, 0.50},
        {"/bw/sound fx/bell.mp3", 2, 0.50},
        {"/bw/sound fx/cock gun.mp3", 3, 0.50},
        {"/bw/sound fx/shot.mp3", 4, 0.50},
    };
    std::vector<std::string> heard;
    for (const auto& play : rig.sound.plays) {
        bool known = false;
        for (const auto& g : groups) {
            if (play.file.rfind(g.file, 0) != 0) continue;
            known = true;
            EXPECT_EQ(play.channel, g.channel) << play.file;
            EXPECT_DOUBLE_EQ(play.gain, g.gain) << play.file;
            heard.push_back(g.file);
        }
        EXPECT_TRUE(known) << "a play of " << play.file << " on channel " << play.channel;
    }
    for (const char* file : {"/bw/music/", "/bw/sound fx/intro.mp3", "/bw/sound fx/coinup.mp3",
                             "/bw/sound fx/bell.mp3", "/bw/sound fx/cock gun.mp3",
                             "/bw/sound fx/shot.mp3", "/bw/sound fx/gameover.mp3"})
        EXPECT_NE(std::find(heard.begin(), heard.end(), std::string(file)), heard.end()) << file;
}

// The gains are set, not only played at: player 2's gun channels carry the effects volume
// before anyone fires, and full volumes are gain 1.
TEST(Volumes, TheGunAndMusicChannelsGetTheirGainsAtStartUp) {
    for (const int effects : {100, 50, 0}) {
        GameOptions options;
        options.volumeEffects = effects;
        options.volumeMusic = 100 - effects;
        MatchRig rig(RigOptions{.options = options});
        for (const int channel : {3, 4, 5, 6})
            EXPECT_DOUBLE_EQ(rig.sound.gain[channel], effects / 100.0) << channel;
        EXPECT_DOUBLE_EQ(rig.sound.gain[1], (100 - effects) / 100.0);
    }
}

TEST(AttractSounds, OffKeepsTheIntroCallSilentAtStartUp) {
    for (const bool on : {true, false}) {
        GameOptions options;
        options.attractSounds = on;
        MatchRig rig(RigOptions{.options = options});
        bool intro = false;
        for (const auto& play : rig.sound.plays) intro |= play.file == kFx + "intro.mp3";
        EXPECT_EQ(intro, on);
    }
}

}  // namespace
}  // namespace bw
