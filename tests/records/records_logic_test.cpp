// The records' pieces on their own: the table and its text, the files, the summary's figures,
// the initials and the location of the folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "records/draw_summary.h"
#include "records/fastest_draws.h"
#include "records/initials_entry.h"
#include "records/records_desk.h"
#include "records/records_files.h"
#include "settings/records_location.h"
#include "temp_folder.h"

namespace bw {
namespace {

// Each test gets its own empty folder under the system temp directory, named by the test's word
// and the process id so two test processes running at once do not share files; anything left from
// an earlier run is removed before the folder is made again.
std::filesystem::path TempFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("bw-records-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Every entry built here carries the same date, so entries differ only by draw time and initials,
// and equality checks on whole entries turn on those two.
FastestDraw Entry(double ms, const char* initials) {
    return FastestDraw{ms, initials, "2025-01-02"};
}

// Copies the initials in table order, so one comparison checks both who is in the table and where.
std::vector<std::string> InitialsOf(const FastestDraws& table) {
    std::vector<std::string> out;
    for (const auto& e : table.Entries()) out.push_back(e.initials);
    return out;
}

TEST(FastestDrawsTable, KeepsTheTenFastestWithTiesInArrivalOrder) {
    FastestDraws table;
    // Ten entries at 100, 110 and so on up to 190 ms, named AAA to JJJ, fill the table; the 130 ms
    // insert that follows ties DDD at index 3, so it lands at index 4 and JJJ at 190 ms is pushed
    // out.
    for (int i = 0; i < 10; ++i)
        table.Insert(Entry(100 + 10 * i, std::string(3, char('A' + i)).c_str()));
    // A tie goes after the entry it ties with; the eleventh falls off the end.
    EXPECT_EQ(table.Insert(Entry(130, "NEW")), 4);
    ASSERT_EQ(table.Entries().size(), 10u);
    EXPECT_EQ(InitialsOf(table), (std::vector<std::string>{"AAA", "BBB", "CCC", "DDD", "NEW", "EEE",
                                                           "FFF", "GGG", "HHH", "III"}));
    // Equal to the slowest of a full table: no place.
    EXPECT_EQ(table.PlaceOf(180), -1);
    // After NEW the slowest entry is III at 180 ms, so a 180 ms insert gets -1 just as PlaceOf
    // does, and changes nothing.
    EXPECT_EQ(table.Insert(Entry(180, "LAT")), -1);
    // At 50 ms this beats every entry and takes place 0; III drops off, which leaves HHH last.
    EXPECT_EQ(table.Insert(Entry(50, "TOP")), 0);
    EXPECT_EQ(table.Entries().back().initials, "HHH");
}

TEST(FastestDrawsText, RoundTripsAndSkipsDamagedLinesByNumber) {
    FastestDraws table;
    table.Insert(Entry(183.25, "ABC"));
    table.Insert(Entry(99.5, "XYZ"));
    // The entries were inserted slower first, yet they read back fastest first; 183.25 ms is
    // written with one decimal, so it returns as 183.3, while 99.5 comes back exact.
    const auto back = ParseFastestDraws(FormatFastestDraws(table));
    EXPECT_TRUE(back.skipped.empty());
    ASSERT_EQ(back.table.Entries().size(), 2u);
    EXPECT_EQ(back.table.Entries()[0], Entry(99.5, "XYZ"));
    EXPECT_DOUBLE_EQ(back.table.Entries()[1].drawMs, 183.3);

    const std::string damaged =
        "# header\n"
        "250.0 BOB 2024-05-06\r\n"  // a line from another system: kept
        "fast AAA 2024-05-06\n"     // 3: no number
        "120.0 ab 2024-05-06\n"     // 4: lower case
        "\n"
        "130.0 CAT 2024-13-01\n"  // 6: month 13
        "110.0 DOG\n"             // 7: no date
        "-5 EEL 2024-01-01\n"     // 8: negative
        "  90.0   FOX   2023-12-31  \n"
        "\x01\xff garbage";  // 10
    const auto parsed = ParseFastestDraws(damaged);
    // Kept entries come back sorted by time, so FOX at 90 ms is ahead of BOB at 250 ms though it
    // was read after it.
    EXPECT_EQ(InitialsOf(parsed.table), (std::vector<std::string>{"FOX", "BOB"}));
    std::vector<std::string> lines;
    // Each skip message starts "line N:", so cutting at the first colon leaves just the line's
    // number to compare.
    for (const auto& s : parsed.skipped) lines.push_back(s.substr(0, s.find(':')));
    // The first five are named, the rest counted.
    EXPECT_EQ(lines, (std::vector<std::string>{"line 3", "line 4", "line 6", "line 7", "line 8"}));
    EXPECT_EQ(parsed.moreSkipped, 1u);
}

// A draw time of minus zero is from 0 all the same: the entry is read as 0 ms, and the line is
// named; any other minus sign is damage, skipped as ever.
TEST(FastestDrawsText, AMinusZeroDrawTimeIsNamedAndReadAsZero) {
    const struct {
        const char* line;
        const char* note;  // "" for none
        bool read;
    } rows[] = {
        {"-0 ZED 2025-01-02",
         "line 1: the draw time \"-0\" has a minus sign; the entry is read as 0 ms", true},
        {"-0.0 ZED 2025-01-02", "line 1: the draw time \"-0.0\" has a minus sign", true},
        {"-0.00 ZED 2025-01-02 light", "\"-0.00\" has a minus sign", true},
        {"0.0 ZED 2025-01-02", "", true},
        {"-0.1 ZED 2025-01-02", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const auto parsed = ParseFastestDraws(row.line);
        ASSERT_EQ(parsed.table.Entries().size(), row.read ? 1u : 0u);
        // An empty note means the row must give no note at all, as for a plain 0.0 and for -0.1,
        // which is skipped rather than noted.
        if (*row.note == '\0') {
            EXPECT_TRUE(parsed.notes.empty()) << ::testing::PrintToString(parsed.notes);
        } else {
            ASSERT_EQ(parsed.notes.size(), 1u);
            EXPECT_NE(parsed.notes[0].find(row.note), std::string::npos) << parsed.notes[0];
        }
        if (row.read) {
            EXPECT_TRUE(parsed.skipped.empty());
            // rfind at position 0 is a prefix test: the written entry starts with a plain 0.0 with
            // no minus sign, and the light row may go on with its fourth word.
            EXPECT_EQ(FormatFastestDraw(parsed.table.Entries()[0]).rfind("0.0 ZED 2025-01-02", 0),
                      0u);
        }
    }
}

// The desk says the notes when it reads the table: the first five, then how many more.
TEST(FastestDrawsText, TheDeskSaysTheNotesOnLoad) {
    const auto folder = TempFolder("notes");
    const auto file = folder / kRecordsFileName;
    {
        std::ofstream out(file);
        for (int i = 0; i < 7; ++i) out << "-0 ZED 2025-01-02\n";
    }
    std::vector<std::string> said;
    RecordsDesk desk(file, {}, [&](const std::string& line) { said.push_back(line); });
    desk.Load();
    // Five notes are said one by one and a sixth line counts the other two; each is prefixed with
    // the file's path, and all seven entries still load.
    ASSERT_EQ(said.size(), 6u) << ::testing::PrintToString(said);
    EXPECT_EQ(said[0], file.string() +
                           ": line 1: the draw time \"-0\" has a minus sign; the entry is read "
                           "as 0 ms");
    EXPECT_EQ(said[5], file.string() + ": and 2 more lines read the same way");
    EXPECT_EQ(desk.Table().Entries().size(), 7u);
    std::filesystem::remove_all(folder);
}

// An entry timed from the visual bell's flash carries "light" as a fourth word; files written
// before read as ever, and any other fourth word is damage.
TEST(FastestDrawsText, ALightCueEntryHasAWordOfItsOwn) {
    FastestDraw light = Entry(120, "LUX");
    light.light = true;
    EXPECT_EQ(FormatFastestDraw(light), "120.0 LUX 2025-01-02 light");
    EXPECT_EQ(FormatFastestDraw(Entry(120, "SND")), "120.0 SND 2025-01-02");
    FastestDraws table;
    table.Insert(light);
    table.Insert(Entry(130, "SND"));
    // The light flag survives a write and a read, so the two tables compare equal entry for entry.
    const auto back = ParseFastestDraws(FormatFastestDraws(table));
    EXPECT_TRUE(back.skipped.empty());
    EXPECT_EQ(back.table.Entries(), table.Entries());

    // The fourth word must be exactly light, in lower case and alone; tabs and a trailing carriage
    // return around it are allowed, and light in place of the date is damage, skipped like any
    // other bad line.
    const struct {
        const char* line;
        bool read;
        bool light;
    } rows[] = {
        {"183.0 ABC 2025-03-14", true, false},  // as every file before
        {"183.0 ABC 2025-03-14 light", true, true},
        {"183.0   ABC 2025-03-14\tlight \r", true, true},
        {"183.0 ABC 2025-03-14 LIGHT", false, false},
        {"183.0 ABC 2025-03-14 sound", false, false},
        {"183.0 ABC 2025-03-14 light light", false, false},
        {"183.0 ABC light", false, false},
    };
    for (const auto& row : rows) {
        const auto parsed = ParseFastestDraws(row.line);
        ASSERT_EQ(parsed.table.Entries().size(), row.read ? 1u : 0u) << row.line;
        EXPECT_EQ(parsed.skipped.size(), row.read ? 0u : 1u) << row.line;
        if (row.read) {
            EXPECT_EQ(parsed.table.Entries()[0].light, row.light) << row.line;
        }
    }
}

TEST(RecordsFiles, TableSurvivesARoundTripAndLeavesNoTemporaryFile) {
    const auto folder = TempFolder("roundtrip");
    // The deep folder does not exist yet; the first save is expected to succeed all the same.
    const auto file = folder / "deep" / kRecordsFileName;
    FastestDraws table;
    table.Insert(Entry(150, "JIM"));
    // SaveMergedFastestDraws is given a change to apply to the table as it stands on disk, not a
    // whole table; putIn wraps one insert as such a change, and the in-memory table gets the same
    // inserts so the two can be compared after loading.
    const auto putIn = [](const FastestDraw& draw) {
        return [draw](FastestDraws& onDisk) { onDisk.Insert(draw); };
    };
    ASSERT_EQ(SaveMergedFastestDraws(file, putIn(Entry(150, "JIM"))).outcome,
              TableSave::Outcome::Saved);
    table.Insert(Entry(140, "ANN"));
    ASSERT_EQ(SaveMergedFastestDraws(file, putIn(Entry(140, "ANN"))).outcome,
              TableSave::Outcome::Saved);
    const auto loaded = LoadFastestDraws(file);
    EXPECT_EQ(loaded.parsed.table.Entries(), table.Entries());
    EXPECT_TRUE(loaded.parsed.skipped.empty());
    EXPECT_FALSE(loaded.refused);
    std::vector<std::string> names;
    // Only the lock file and the records file may remain, so the save leaves no other file in the
    // folder.
    for (const auto& f : std::filesystem::directory_iterator(file.parent_path()))
        names.push_back(f.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{kRecordsLockName, kRecordsFileName}));
    // A file that does not exist reads as an empty table and is not refused.
    EXPECT_TRUE(LoadFastestDraws(folder / "none.txt").parsed.table.Entries().empty());
    EXPECT_FALSE(LoadFastestDraws(folder / "none.txt").refused);
    std::filesystem::remove_all(folder);
}

TEST(RecordsFiles, HistoryGetsOneHeaderAndOneLinePerDraw) {
    const auto folder = TempFolder("history");
    const auto file = folder / kHistoryFileName;
    // The field order here is round, then player: c is round 3 for player 1 and is written as
    // "1,3" under player,round. a names no cue and is written as sound. Draw times keep one
    // decimal and readings two, and the header comes only with the first row.
    const DrawResult a{1, 1, 183.33, 87.4f, DrawRank::Fast};
    const DrawResult b{2, 2, 612.0, 41.5f, DrawRank::Slow, DrawCue::Light};
    const DrawResult c{3, 1, 250.0, 80.25f, DrawRank::Medium, DrawCue::Frame};
    // nullopt means the append reported no error.
    ASSERT_EQ(AppendHistoryRows(file, FormatHistoryLine(a, "2025-03-14T15:04:05")), std::nullopt);
    ASSERT_EQ(AppendHistoryRows(file, FormatHistoryLine(b, "2025-03-14T15:04:09")), std::nullopt);
    ASSERT_EQ(AppendHistoryRows(file, FormatHistoryLine(c, "2025-03-14T15:04:20")), std::nullopt);
    EXPECT_EQ(ReadFile(file),
              "time,player,round,draw_ms,reading,rank,cue\n"
              "2025-03-14T15:04:05,1,1,183.3,87.40,fast,sound\n"
              "2025-03-14T15:04:09,2,2,612.0,41.50,slow,light\n"
              "2025-03-14T15:04:20,1,3,250.0,80.25,medium,frame\n");
    std::filesystem::remove_all(folder);
}

// A folder that cannot be made (its parent is a file, which stops root as well).
TEST(RecordsFiles, AnUnwritableFolderIsSaidOnceAndTheDeskGoesOn) {
    const auto folder = TempFolder("blocked");
    // A plain file named file stands where a folder is needed, so no folder can be made beneath
    // it.
    std::ofstream(folder / "file") << "x";
    const auto blocked = folder / "file" / "brasswood";
    std::vector<std::string> said;
    RecordsDesk desk(blocked / kRecordsFileName, blocked / kHistoryFileName,
                     [&](const std::string& m) { said.push_back(m); });
    desk.Load();
    // Two games of ten draws, the second faster, so each game has ten new fastest draws to save.
    // The ticks run past the summary and then past the initials' time-out, so the initials close
    // without input. Twenty history appends and two table saves fail, yet each kind of failure is
    // said only once.
    for (int game = 0; game < 2; ++game) {
        for (int round = 1; round <= 10; ++round)
            desk.OnDraw(
                DrawResult{round, 1, (game == 0 ? 100.0 : 50.0) + round, 90, DrawRank::Fast}, "t");
        desk.OnGameOver(1000, 1, "2025-01-01");
        desk.Tick(1000 + kSummaryMs, true);
        desk.Tick(1000 + kSummaryMs + kInitialsTimeoutMs, true);
    }
    ASSERT_EQ(said.size(), 2u);  // the history once, the table once
    EXPECT_NE(said[0].find("history"), std::string::npos);
    EXPECT_NE(said[1].find("fastest draws"), std::string::npos);
    EXPECT_EQ(desk.Table().Entries().size(), 10u);  // kept in memory
    std::filesystem::remove_all(folder);
}

// Expected figures for one case, indexed by player minus one; counts holds three rank counts per
// player.
struct SummaryCase {
    const char* name;
    std::vector<DrawResult> draws;
    int players;
    std::vector<std::optional<double>> best, median;
    std::vector<std::array<int, 3>> counts;
};

TEST(GameSummary, FiguresPerPlayer) {
    const auto d = [](int round, int player, double ms) {
        // The reading falls as the draw time grows, by 107 × (1 − ms/1000): 100 ms reads 96.3 and
        // 900 ms reads 10.7, and the rank follows from the reading.
        const float reading = static_cast<float>(107 * (1 - ms / 1000));
        return DrawResult{round, player, ms, reading, RankOfReading(reading)};
    };
    // The medians traced: 100, 300, 700 has 300 in the middle; 100, 200, 300, 400 averages 200 and
    // 300 to give 250; a player with no draws has neither a best nor a median; rounds 0 and 11 are
    // dropped, which leaves only round 10's 900 ms.
    const SummaryCase cases[] = {
        {"odd count",
         {d(1, 1, 300), d(2, 1, 100), d(3, 1, 700)},
         1,
         {100.0},
         {300.0},
         {{{1, 1, 1}}}},
        {"even count takes the middle two",
         {d(1, 1, 200), d(2, 1, 100), d(3, 1, 400), d(4, 1, 300)},
         1,
         {100.0},
         {250.0},
         {{{2, 2, 0}}}},
        {"two players, a player who never fired",
         {d(1, 1, 150), d(2, 1, 160)},
         2,
         {150.0, std::nullopt},
         {155.0, std::nullopt},
         {{{2, 0, 0}}, {{0, 0, 0}}}},
        {"rounds out of range are left out",
         {d(0, 1, 50), d(11, 1, 60), d(10, 1, 900)},
         1,
         {900.0},
         {900.0},
         {{{0, 0, 1}}}},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = SummarizeGame(c.draws, c.players);
        ASSERT_EQ(summary.size(), static_cast<std::size_t>(c.players));
        for (std::size_t p = 0; p < summary.size(); ++p) {
            EXPECT_EQ(summary[p].player, int(p) + 1);
            EXPECT_EQ(summary[p].bestMs, c.best[p]);
            EXPECT_EQ(summary[p].medianMs, c.median[p]);
            EXPECT_EQ(summary[p].rankCounts, c.counts[p]);
        }
    }
    // The gaps are where the rounds were not fired.
    const auto two = SummarizeGame({d(1, 2, 150), d(3, 2, 160)}, 2);
    // rounds is indexed by round minus one: player 2 fired rounds 1 and 3, so index 1 (round 2) is
    // empty and index 2 holds round 3.
    EXPECT_FALSE(two[1].rounds[1].has_value());
    EXPECT_TRUE(two[1].rounds[2].has_value());

    // Each round keeps what its draw was timed from; light cues are counted per player.
    DrawResult lit = d(2, 1, 180);
    lit.cue = DrawCue::Light;
    // d leaves the cue at Sound, as the first round shows; only player 1's second round is lit.
    const auto cued = SummarizeGame({d(1, 1, 150), lit, d(1, 2, 170)}, 2);
    EXPECT_EQ(cued[0].rounds[0]->cue, DrawCue::Sound);
    EXPECT_EQ(cued[0].rounds[1]->cue, DrawCue::Light);
    EXPECT_EQ(cued[0].lightCues, 1);
    EXPECT_EQ(cued[1].lightCues, 0);
}

TEST(Initials, StepConfirmAndTimeOut) {
    // The entry starts on A at the first position; the number is the time in ms of that moment,
    // and each Step or Confirm passes its own time.
    InitialsEntry entry(1000);
    entry.Step(1100);  // B
    entry.Confirm(1200);
    // Twenty-six steps go round the alphabet once and land back on A.
    for (int i = 0; i < 26; ++i) entry.Step(1300);  // A, all the way round
    entry.Confirm(1400);
    entry.Step(1500);
    entry.Step(1500);  // C
    EXPECT_EQ(entry.Letters(), "BAC");
    // Position counts from zero, so 2 is the third letter, which has not been confirmed.
    EXPECT_EQ(entry.Position(), 2);
    // Twenty seconds after the last input, not after the start.
    entry.Tick(1500 + kInitialsTimeoutMs - 1);
    EXPECT_FALSE(entry.Done());
    // The time-out counts from 1500, the last Step, and ends at exactly kInitialsTimeoutMs after
    // it, not one ms before.
    entry.Tick(1500 + kInitialsTimeoutMs);
    EXPECT_TRUE(entry.Done());
    EXPECT_EQ(entry.Letters(), "BAC");
    entry.Step(40000);  // nothing after the end
    EXPECT_EQ(entry.Letters(), "BAC");

    // Confirming the third letter ends the entry at once; letters never stepped stay A, which
    // gives BAA.
    InitialsEntry confirmed(0);
    confirmed.Step(10);
    confirmed.Confirm(20);
    confirmed.Confirm(30);
    confirmed.Confirm(40);
    EXPECT_TRUE(confirmed.Done());
    EXPECT_EQ(confirmed.Letters(), "BAA");
}

TEST(RecordsLocation, XdgFoldersHomeFallbacksAndPortable) {
    // env turns a map into the lookup that ResolveRecordsLocation takes, and it answers nullopt
    // for any name not in the map.
    const auto env = [](std::map<std::string, std::string> vars) {
        return [vars](std::string_view name) -> std::optional<std::string> {
            auto it = vars.find(std::string(name));
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
    };
    const std::filesystem::path program = "/opt/bw";
    // With only HOME set, the records go under .local/share and the history under .local/state,
    // each in a brasswood folder.
    auto l = ResolveRecordsLocation(env({{"HOME", "/home/p"}}), program, false);
    EXPECT_EQ(l.recordsFolder, "/home/p/.local/share/brasswood");
    EXPECT_EQ(l.historyFolder, "/home/p/.local/state/brasswood");
    l = ResolveRecordsLocation(
        env({{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "/s"}}), program,
        false);
    EXPECT_EQ(l.recordsFolder, "/d/brasswood");
    EXPECT_EQ(l.historyFolder, "/s/brasswood");
    // Relative or empty values do not count.
    l = ResolveRecordsLocation(
        env({{"HOME", "/h"}, {"XDG_DATA_HOME", "rel"}, {"XDG_STATE_HOME", ""}}), program, false);
    EXPECT_EQ(l.recordsFolder, "/h/.local/share/brasswood");
    EXPECT_EQ(l.historyFolder, "/h/.local/state/brasswood");
    // With neither HOME nor the XDG folders set, there is no records folder at all.
    EXPECT_TRUE(ResolveRecordsLocation(env({}), program, false).recordsFolder.empty());
    // Portable mode puts both folders at the program's folder and ignores XDG_DATA_HOME.
    l = ResolveRecordsLocation(env({{"XDG_DATA_HOME", "/d"}}), program, true);
    EXPECT_EQ(l.recordsFolder, program);
    EXPECT_EQ(l.historyFolder, program);

    const auto folder = TempFolder("portable");
    const auto cfg = folder / "bwd.cfg";
    // IsWritable is false for a file that does not exist yet, true once the file is written, and
    // false again once only read bits are left.
    EXPECT_FALSE(IsWritable(cfg));
    std::ofstream(cfg) << "640\n";
    EXPECT_TRUE(IsWritable(cfg));
    std::filesystem::permissions(
        cfg, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_FALSE(IsWritable(cfg));  // read-only, even for root
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace bw
