// The records through the real frame loop in virtual time: whole games end in the summary,
// fast draws ask for initials on the players' own keys, the table shows in attract mode and
// is there again after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/records_station.h"
#include "match_rig.h"
#include "records/records_files.h"

namespace bw::test {
namespace {

constexpr int kFps = 60;

std::filesystem::path TempFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("bw-records-play-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

RecordsDesk& Desk(MatchRig& rig) {
    return rig.loop->Records().Desk();
}
RecordsView View(MatchRig& rig) {
    return Desk(rig).View(rig.clock.TickMs());
}

// A one-player game with player 1 shooting after ticks[i] frames in round i + 1; returns when
// the game-over step has run.
void PlayOnePlayerGame(MatchRig& rig, const std::vector<int>& ticks) {
    rig.StartGame(1);
    for (int t : ticks) rig.PlayRound(t);
    ASSERT_EQ(rig.match->State(), MatchState::Attract);
}

void Press(MatchRig& rig, std::int16_t key, int times = 1) {
    for (int i = 0; i < times; ++i) {
        rig.KeyDown(key);
        rig.Frame([&] { rig.PushKey(key, false); });
    }
}

TEST(RecordsPlay, AGameEndsInItsSummaryThenInitialsEnterTheTable) {
    const auto folder = TempFolder("one");
    MatchRig rig(true, false, folder);
    const std::vector<int> ticks = {10, 20, 30, 40, 50, 15, 25, 35, 45, 55};
    PlayOnePlayerGame(rig, ticks);

    // The summary: the ten draws of the needle (each frame 1/60 s), best and median, ranks.
    RecordsView view = View(rig);
    ASSERT_EQ(view.panel, RecordsPanel::Summary);
    EXPECT_FALSE(view.logos);
    ASSERT_EQ(view.summary->size(), 1u);
    const PlayerSummary& p = view.summary->front();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(p.rounds[static_cast<std::size_t>(i)].has_value());
        // The draw is read off the needle, which has fallen one step a frame since the bell.
        EXPECT_NEAR(p.rounds[static_cast<std::size_t>(i)]->drawMs, ticks[i] * 1000.0 / kFps,
                    1000.0 / kFps + 0.5)
            << "round " << i + 1;
    }
    EXPECT_LT(*p.bestMs, *p.medianMs);
    EXPECT_EQ(p.Draws(), 10);

    // It stays about 8 seconds, then the initials of the new fastest draws.
    rig.Frames(7 * kFps);
    EXPECT_EQ(View(rig).panel, RecordsPanel::Summary);
    rig.Frames(2 * kFps);
    view = View(rig);
    ASSERT_EQ(view.panel, RecordsPanel::Initials);
    ASSERT_EQ(view.initials.size(), 1u);
    EXPECT_EQ(view.initials[0].place, 0);

    // B, O, B on the cock (steps) and fire (keeps) keys; the match ignores them.
    Press(rig, kKeyP1Cock);
    Press(rig, kKeyP1Fire);
    Press(rig, kKeyP1Cock, 14);
    Press(rig, kKeyP1Fire);
    Press(rig, kKeyP1Cock);
    EXPECT_EQ(Desk(rig).Initials(1)->Letters(), "BOB");
    Press(rig, kKeyP1Fire);
    rig.Frame();
    EXPECT_EQ(Desk(rig).Phase(), RecordsPhase::Idle);
    EXPECT_EQ(rig.match->State(), MatchState::Attract);

    // All ten draws entered an empty table, fastest first, and the file holds them.
    const auto& entries = Desk(rig).Table().Entries();
    ASSERT_EQ(entries.size(), 10u);
    for (const auto& e : entries) EXPECT_EQ(e.initials, "BOB");
    EXPECT_EQ(LoadFastestDraws(folder / kRecordsFileName).parsed.table.Entries(), entries);

    // Attract mode: the logos for 10 s, then the table for 6 s, and round again.
    EXPECT_EQ(View(rig).panel, RecordsPanel::None);
    EXPECT_TRUE(View(rig).logos);
    rig.Frames(10 * kFps + 5);
    EXPECT_EQ(View(rig).panel, RecordsPanel::Table);
    rig.Frames(6 * kFps);
    EXPECT_EQ(View(rig).panel, RecordsPanel::None);

    // The history: a header and one line per draw.
    std::ifstream history(folder / kHistoryFileName);
    std::string line;
    int lines = 0;
    while (std::getline(history, line)) ++lines;
    EXPECT_EQ(lines, 11);

    // A restart finds the table again and shows it in turn with the logos.
    MatchRig again(true, false, folder);
    EXPECT_EQ(Desk(again).Table().Entries(),
              LoadFastestDraws(folder / kRecordsFileName).parsed.table.Entries());
    again.Frames(10 * kFps + 5);
    EXPECT_EQ(View(again).panel, RecordsPanel::Table);
    std::filesystem::remove_all(folder);
}

// Each draw keeps what it was timed from, through the whole game: the history's cue column,
// the summary's light cues, the table's entries and records.txt, and a restart reads them back.
TEST(RecordsPlay, EachDrawKeepsItsCue) {
    const struct {
        const char* name;
        bool visualBell;
        bool effectsOn;
        const char* cue;
    } rows[] = {
        {"the bell's sound", false, true, "sound"},
        {"a silent bell", false, false, "frame"},
        {"the visual bell, with sound", true, true, "light"},
        {"the visual bell, without sound", true, false, "light"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto folder = TempFolder("cue");
        GameOptions options;
        options.visualBell = row.visualBell;
        const bool light = std::string(row.cue) == "light";
        {
            MatchRig rig(RigOptions{.recordsFolder = folder, .options = options});
            rig.settings.SoundFxOn = row.effectsOn;
            PlayOnePlayerGame(rig, std::vector<int>(10, 12));
            const RecordsView view = View(rig);
            ASSERT_EQ(view.summary->size(), 1u);
            EXPECT_EQ(view.summary->front().lightCues, light ? 10 : 0);
            for (const auto& round : view.summary->front().rounds)
                EXPECT_EQ(round->cue == DrawCue::Light, light);
            rig.Frames(30 * kFps);  // the summary, then the initials time out
            ASSERT_EQ(Desk(rig).Table().Entries().size(), 10u);
            for (const auto& e : Desk(rig).Table().Entries()) EXPECT_EQ(e.light, light);
        }
        std::ifstream history(folder / kHistoryFileName);
        std::string line;
        std::getline(history, line);
        EXPECT_EQ(line, kHistoryHeader);
        int written = 0;
        while (std::getline(history, line)) {
            ++written;
            EXPECT_TRUE(line.ends_with(std::string(",") + row.cue)) << line;
        }
        EXPECT_EQ(written, 10);
        std::ifstream table(folder / kRecordsFileName);
        int entries = 0;
        while (std::getline(table, line)) {
            if (line.starts_with("#")) continue;
            ++entries;
            EXPECT_EQ(line.ends_with(" light"), light) << line;
        }
        EXPECT_EQ(entries, 10);

        MatchRig again(true, false, folder);
        for (const auto& e : Desk(again).Table().Entries()) EXPECT_EQ(e.light, light);
        std::filesystem::remove_all(folder);
    }
}

TEST(RecordsPlay, TheTimeOutKeepsTheShownLetters) {
    MatchRig rig;
    PlayOnePlayerGame(rig, std::vector<int>(10, 12));
    rig.Frames(8 * kFps + 2);
    ASSERT_EQ(Desk(rig).Phase(), RecordsPhase::Initials);
    Press(rig, kKeyP1Cock, 3);  // D
    rig.Frames(20 * kFps - 10);
    EXPECT_EQ(Desk(rig).Phase(), RecordsPhase::Initials);
    rig.Frames(12);
    EXPECT_EQ(Desk(rig).Phase(), RecordsPhase::Idle);
    EXPECT_EQ(Desk(rig).Table().Entries().front().initials, "DAA");
}

// A coin closes the summary and a start ends it all, whether they come from the keyboard or
// from a controller bound to those actions: the records see a pad's coin and start as they see
// a key's, before the game it starts. A start straight from the summary (a credit left from
// before) keeps the fast draws in the table as a start after the coin does.
TEST(RecordsPlay, ACoinClosesTheSummaryAndAStartEndsItAll) {
    constexpr std::int16_t kPadCoin = 4096 + 5, kPadStart = 4096 + 6;  // pad 1's buttons 5, 6
    for (const bool pad : {false, true}) {
        for (const bool coinFirst : {true, false}) {
            SCOPED_TRACE(std::string(pad ? "from a controller" : "from the keyboard") +
                         (coinFirst ? ", a coin first" : ", a start at once"));
            MatchRig rig;
            rig.KeyUp(kKeyCoin);  // a credit for the next game
            PlayOnePlayerGame(rig, std::vector<int>(10, 12));
            ASSERT_EQ(Desk(rig).Phase(), RecordsPhase::Summary);
            const auto release = [&](std::int16_t key, std::int16_t padCode) {
                if (!pad) return rig.KeyUp(key);
                rig.Frame([&] {
                    InputEvent e;
                    e.kind = EventKind::Controller;
                    e.code = padCode;
                    e.down = false;
                    e.timeUs = rig.NextSlotUs();
                    rig.windows.Script().Push(e);
                });
            };
            if (pad) {
                rig.settings.KeyCoinUp = kPadCoin;
                rig.settings.KeyStart1 = kPadStart;
            }
            if (coinFirst) {
                release(kKeyCoin, kPadCoin);
                EXPECT_EQ(rig.state.match.Credits, 2);  // the coin counts as ever
                EXPECT_EQ(Desk(rig).Phase(), RecordsPhase::Initials);
            }
            release(kKeyStart1, kPadStart);
            EXPECT_EQ(rig.match->State(), MatchState::SignalWait);  // the start works as ever
            rig.Frame();
            EXPECT_EQ(Desk(rig).Phase(), RecordsPhase::Idle);
            EXPECT_EQ(View(rig).panel, RecordsPanel::None);
            EXPECT_EQ(Desk(rig).Table().Entries().size(), 10u);  // entered as shown
        }
    }
}

TEST(RecordsPlay, BothPlayersEnterTheirInitialsAtOnce) {
    MatchRig rig;
    rig.StartGame(2);
    // Player 2 wins the odd rounds, player 1 the even ones; both shoot in round 10.
    for (int round = 1; round <= 9; ++round) {
        rig.Frames(10 + round);
        const bool p1 = round % 2 == 0;
        rig.Frame([&] {
            rig.PushKey(p1 ? kKeyP1Cock : kKeyP2Cock, true);
            rig.PushKey(p1 ? kKeyP1Fire : kKeyP2Fire, true);
        });
        rig.RunUntilState(MatchState::Rest);  // a lone shot waits a tick period for the other's
        rig.RunUntilState(MatchState::WaitingForFire);
    }
    rig.Frames(8);
    rig.Frame([&] {
        for (auto key : {kKeyP1Cock, kKeyP1Fire, kKeyP2Cock, kKeyP2Fire}) rig.PushKey(key, true);
    });
    rig.RunUntilState(MatchState::Attract);

    const RecordsView summary = View(rig);
    ASSERT_EQ(summary.summary->size(), 2u);
    EXPECT_EQ((*summary.summary)[0].Draws(), 5);  // rounds 2, 4, 6, 8, 10
    EXPECT_EQ((*summary.summary)[1].Draws(), 6);  // rounds 1, 3, 5, 7, 9, 10
    EXPECT_FALSE((*summary.summary)[0].rounds[0].has_value());
    EXPECT_FALSE((*summary.summary)[1].rounds[1].has_value());

    rig.Frames(8 * kFps + 2);
    ASSERT_EQ(View(rig).initials.size(), 2u);
    // Interleaved on their own keys: player 1 "CAA", player 2 "ZZZ" (one step back from A
    // is 25 steps forward).
    Press(rig, kKeyP1Cock, 2);
    Press(rig, kKeyP2Cock, 25);
    Press(rig, kKeyP2Fire);
    Press(rig, kKeyP1Fire, 3);
    EXPECT_EQ(Desk(rig).Phase(), RecordsPhase::Initials);  // player 2 is not done
    Press(rig, kKeyP2Cock, 25);
    Press(rig, kKeyP2Fire);
    Press(rig, kKeyP2Cock, 25);
    Press(rig, kKeyP2Fire);
    rig.Frame();
    EXPECT_EQ(Desk(rig).Phase(), RecordsPhase::Idle);
    int p1 = 0, p2 = 0;
    for (const auto& e : Desk(rig).Table().Entries()) {
        p1 += e.initials == "CAA";
        p2 += e.initials == "ZZZ";
    }
    EXPECT_EQ(p1 + p2, 10);
    EXPECT_EQ(p1, 5);
}

}  // namespace
}  // namespace bw::test
