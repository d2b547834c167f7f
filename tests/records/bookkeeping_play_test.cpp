// The bookkeeping and the operator's clear of the table through the real frame loop in virtual
// time: whole one- and two-player games are counted as they happen, a restarted cabinet adds
// to what the last one saved, free play and coins per credit count as the match does, an exit
// during a game keeps what it played, and a cleared table stays cleared while the history stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "answered.h"
#include "app/records_station.h"
#include "match_rig.h"
#include "records/bookkeeping_file.h"
#include "records/records_files.h"
#include "temp_folder.h"

namespace bw::test {
namespace {

constexpr int kFps = 60;

Bookkeeping& Books(MatchRig& rig) {
    return rig.loop->Records().Books();
}
BookkeepingCounts Saved(const TempFolder& folder) {
    return LoadBookkeeping(folder.Path() / kBookkeepingFileName).book.counts;
}

// A two-player game: player 2 wins the odd rounds, player 1 the even ones, both shoot in the
// last: 11 draws.
void PlayTwoPlayerGame(MatchRig& rig) {
    rig.StartGame(2);
    for (int round = 1; round <= 9; ++round) {
        rig.Frames(10 + round);
        const bool p1 = round % 2 == 0;
        rig.Frame([&] {
            rig.PushKey(p1 ? kKeyP1Cock : kKeyP2Cock, true);
            rig.PushKey(p1 ? kKeyP1Fire : kKeyP2Fire, true);
        });
        rig.RunUntilState(MatchState::Rest);
        rig.RunUntilState(MatchState::WaitingForFire);
    }
    rig.Frames(8);
    rig.Frame([&] {
        for (auto key : {kKeyP1Cock, kKeyP1Fire, kKeyP2Cock, kKeyP2Fire}) rig.PushKey(key, true);
    });
    rig.RunUntilState(MatchState::Attract);
}

TEST(BookkeepingPlay, WholeGamesAndARestartAddUp) {
    TempFolder folder;
    MatchRig rig(true, false, folder.Path());

    // The coin is in the file before the game starts.
    rig.KeyUp(kKeyCoin);
    EXPECT_EQ(Saved(folder).coins, 1);
    EXPECT_EQ(Saved(folder).credits, 1);
    rig.KeyUp(kKeyStart1);
    const std::uint32_t startMs = rig.clock.TickMs();
    rig.RunUntilState(MatchState::WaitingForFire);
    for (int ticks : {10, 20, 30, 40, 50, 15, 25, 35, 45, 55}) {
        rig.PlayRound(ticks);
        if (rig.match->State() != MatchState::Attract) {
            // The game under way is saved at its end.
            EXPECT_EQ(Saved(folder).rounds, 0);
        }
    }
    ASSERT_EQ(rig.match->State(), MatchState::Attract);
    const double gameSeconds = (rig.clock.TickMs() - startMs) / 1000.0;
    BookkeepingCounts saved = Saved(folder);
    EXPECT_EQ(saved.onePlayerGames, 1);
    EXPECT_EQ(saved.twoPlayerGames, 0);
    EXPECT_EQ(saved.rounds, 10);
    EXPECT_EQ(saved.draws, 10);
    EXPECT_NEAR(double(saved.playSeconds), gameSeconds, 1.0);
    EXPECT_GT(saved.playSeconds, 30);
    // The median of the draws is the summary's.
    const auto& summary = rig.loop->Records().Desk().Summary();
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(Books(rig).View().medianDrawMs, summary[0].medianMs);

    rig.Frames(30 * kFps);  // the summary and the initials time out
    PlayTwoPlayerGame(rig);
    saved = Saved(folder);
    EXPECT_EQ(saved.coins, 2);
    EXPECT_EQ(saved.credits, 2);
    EXPECT_EQ(saved.onePlayerGames, 1);
    EXPECT_EQ(saved.twoPlayerGames, 1);
    EXPECT_EQ(saved.rounds, 20);
    EXPECT_EQ(saved.draws, 21);
    const BookkeepingView view = Books(rig).View();
    EXPECT_EQ(view.draws, 21);
    EXPECT_EQ(view.playSeconds, saved.playSeconds);
    EXPECT_EQ(view.since.size(), 10u);

    // A restart reads the counts and adds to them; the first cabinet sees the sum too.
    MatchRig again(true, false, folder.Path());
    EXPECT_EQ(Books(again).View().coins, 2);
    EXPECT_EQ(Books(again).View().medianDrawMs, view.medianDrawMs);
    again.StartGame(1);
    EXPECT_EQ(Saved(folder).coins, 3);
    EXPECT_EQ(Books(rig).View().coins, 3);
    EXPECT_EQ(Books(rig).View().rounds, 20);
    EXPECT_EQ(Books(again).View().rounds, 21) << "its round under way counts where it is";

    // The operator's reset, dated today by the cabinet.
    EXPECT_EQ(Answered([&](auto done) { rig.loop->Records().ResetBookkeeping(done); }),
              std::nullopt);
    EXPECT_TRUE(Saved(folder).Empty());
    EXPECT_EQ(Books(rig).View().coins, 0);
    EXPECT_EQ(Books(rig).View().since.size(), 10u);
    EXPECT_EQ(LoadBookkeeping(folder.Path() / kBookkeepingFileName).book.since,
              Books(rig).View().since);
}

// Free play starts give no credit; two coins a credit give one credit for two coins.
TEST(BookkeepingPlay, CreditsAreTheOnesTheCoinsMade) {
    const struct {
        bool freePlay;
        int coinsPerCredit, coins;
        std::int64_t credits;
    } cases[] = {{true, 1, 0, 0}, {true, 1, 1, 1}, {false, 2, 2, 1}, {false, 2, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "free play " << c.freePlay << ", " << c.coinsPerCredit
                                          << " coins a credit, " << c.coins);
        TempFolder folder;
        RigOptions options{.recordsFolder = folder.Path()};
        options.options.freePlay = c.freePlay;
        options.options.coinsPerCredit = c.coinsPerCredit;
        MatchRig rig(options);
        for (int i = 0; i < c.coins; ++i) rig.KeyUp(kKeyCoin);
        rig.KeyUp(kKeyStart2);
        ASSERT_EQ(rig.match->State(), MatchState::SignalWait);
        rig.loop->Records().Close();
        const BookkeepingCounts saved = Saved(folder);
        EXPECT_EQ(saved.coins, c.coins);
        EXPECT_EQ(saved.credits, c.credits);
        EXPECT_EQ(saved.twoPlayerGames, 1);
    }
}

// The program ends during a game: the rounds, draws and time played so far are kept.
TEST(BookkeepingPlay, AnExitDuringAGameKeepsWhatWasPlayed) {
    TempFolder folder;
    MatchRig rig(true, false, folder.Path());
    rig.StartGame(1);
    for (int i = 0; i < 3; ++i) rig.PlayRound(12);
    rig.Frames(kFps);
    rig.loop->Records().Close();
    const BookkeepingCounts saved = Saved(folder);
    EXPECT_EQ(saved.onePlayerGames, 1);
    EXPECT_EQ(saved.rounds, 4);  // the fourth bell has rung
    EXPECT_EQ(saved.draws, 3);
    EXPECT_GT(saved.playSeconds, 15);
}

// The operator clears the table: on screen and in records.txt at once, the draws of the game
// just shown do not come back with their initials, the history is untouched, and a restart
// finds the table empty.
TEST(BookkeepingPlay, ClearingTheTableKeepsTheHistory) {
    TempFolder folder;
    const auto records = folder.Path() / kRecordsFileName;
    const auto history = folder.Path() / kHistoryFileName;
    MatchRig rig(true, false, folder.Path());
    rig.StartGame(1);
    for (int i = 0; i < 10; ++i) rig.PlayRound(12 + i);
    rig.Frames(30 * kFps);  // the initials time out into the table
    RecordsDesk& desk = rig.loop->Records().Desk();
    ASSERT_EQ(desk.Table().Entries().size(), 10u);
    ASSERT_EQ(LoadFastestDraws(records).parsed.table.Entries().size(), 10u);

    // Another game, cleared while its summary shows.
    rig.StartGame(1);
    for (int i = 0; i < 10; ++i) rig.PlayRound(5);
    ASSERT_EQ(desk.Phase(), RecordsPhase::Summary);
    const std::string historyBefore = ReadFile(history);
    EXPECT_EQ(Answered([&](auto done) { desk.ClearTable(done); }), std::nullopt);
    EXPECT_TRUE(desk.Table().Entries().empty());
    EXPECT_TRUE(LoadFastestDraws(records).parsed.table.Entries().empty());
    rig.Frames(40 * kFps);
    EXPECT_EQ(desk.Phase(), RecordsPhase::Idle);
    EXPECT_TRUE(desk.Table().Entries().empty());
    EXPECT_TRUE(LoadFastestDraws(records).parsed.table.Entries().empty());
    EXPECT_NE(desk.View(rig.clock.TickMs()).panel, RecordsPanel::Table);
    EXPECT_EQ(ReadFile(history), historyBefore);

    MatchRig again(true, false, folder.Path());
    EXPECT_TRUE(again.loop->Records().Desk().Table().Entries().empty());
}

// A records.txt the game may not change: the clear says why, naming the file, and the table
// stays on screen and in the file.
TEST(BookkeepingPlay, ARefusedClearChangesNothing) {
    TempFolder folder;
    const auto records = folder.Path() / kRecordsFileName;
    std::ofstream(records) << "150.0 OLD 2024-01-01\n";
    ::chmod(records.c_str(), 0444);
    const std::string before = ReadFile(records);
    MatchRig rig(true, false, folder.Path());
    RecordsDesk& desk = rig.loop->Records().Desk();
    const auto why = Answered([&](auto done) { desk.ClearTable(done); });
    ASSERT_TRUE(why.has_value());
    EXPECT_NE(why->find(records.string()), std::string::npos) << *why;
    EXPECT_NE(why->find("read-only"), std::string::npos) << *why;
    EXPECT_EQ(desk.Table().Entries().size(), 1u);
    EXPECT_EQ(ReadFile(records), before);
}

}  // namespace
}  // namespace bw::test
