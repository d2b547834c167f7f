// The records on disk against file faults and a second copy of the game: a table that cannot
// be read is never written over, two copies saving to one file both keep their records, links
// are followed, reading is bounded, and the history keeps whole rows and rolls over.
#include "records/records_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "another_user.h"
#include "records/records_desk.h"
#include "temp_folder.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

std::vector<double> TimesOf(const FastestDraws& table) {
    std::vector<double> out;
    for (const auto& e : table.Entries()) out.push_back(e.drawMs);
    return out;
}

std::vector<std::string> EntriesIn(const fs::path& file) {
    std::vector<std::string> out;
    const TableFile loaded = LoadFastestDraws(file);
    for (const auto& e : loaded.parsed.table.Entries()) out.push_back(FormatFastestDraw(e));
    return out;
}

// One copy of the game: a desk with its messages.
struct Copy {
    std::vector<std::string> said;
    RecordsDesk desk;
    Copy(const fs::path& records, const fs::path& history = {})
        : desk(records, history, [this](const std::string& m) { said.push_back(m); }) {
        desk.Load();
    }

    // A one-player game with these draw times; the player steps the first initial `steps`
    // times and lets the entry time out, so the entries read "<letter>AA".
    void Play(const std::vector<double>& drawMs, int steps = 0, const char* date = "2025-06-01") {
        for (std::size_t i = 0; i < drawMs.size(); ++i)
            desk.OnDraw(DrawResult{int(i) + 1, 1, drawMs[i], 90, DrawRank::Fast},
                        "2025-06-01T10:00:00");
        now_ += 1000;
        desk.OnGameOver(now_, 1, date);
        now_ += kSummaryMs;
        desk.Tick(now_, true);
        for (int i = 0; i < steps; ++i) desk.OnGun(1, GunAction::Cock, now_);
        now_ += kInitialsTimeoutMs;
        desk.Tick(now_, true);
    }

private:
    std::uint32_t now_ = 0;
};

const std::string kTable =
    "# Brasswood: the ten fastest draws (draw ms, initials, date)\n"
    "150.0 OLD 2024-01-01\n"
    "160.0 OLD 2024-01-02\n";

// Two copies on one data folder save in turn: each save merges into what the other saved, the
// places shown are those in the merged table, and no entry is written twice.
TEST(RecordsSharedFile, TwoCopiesSavingInTurnBothKeepTheirRecords) {
    TempFolder folder;
    const auto file = folder.Path() / kRecordsFileName;
    Copy a(file), b(file);  // both start before either saves

    a.Play({100, 110, 120, 130, 140, 150, 160, 170, 180, 190}, 1);  // BAA
    b.Play({105, 115, 125, 135, 145, 155, 165, 175, 185, 195}, 2);  // CAA
    EXPECT_EQ(EntriesIn(file),
              (std::vector<std::string>{"100.0 BAA 2025-06-01", "105.0 CAA 2025-06-01",
                                        "110.0 BAA 2025-06-01", "115.0 CAA 2025-06-01",
                                        "120.0 BAA 2025-06-01", "125.0 CAA 2025-06-01",
                                        "130.0 BAA 2025-06-01", "135.0 CAA 2025-06-01",
                                        "140.0 BAA 2025-06-01", "145.0 CAA 2025-06-01"}));
    EXPECT_EQ(b.desk.View(0).newPlaces, (std::vector<int>{1, 3, 5, 7, 9}));
    EXPECT_EQ(TimesOf(b.desk.Table()), TimesOf(LoadFastestDraws(file).parsed.table));

    // The first copy again, its table in memory still without the second's entries; one draw
    // ties with an entry of its own earlier game, which stays once and gains a twin.
    a.Play({90, 100, 300, 300, 300, 300, 300, 300, 300, 300}, 3, "2025-06-02");  // DAA
    EXPECT_EQ(EntriesIn(file),
              (std::vector<std::string>{"90.0 DAA 2025-06-02", "100.0 BAA 2025-06-01",
                                        "100.0 DAA 2025-06-02", "105.0 CAA 2025-06-01",
                                        "110.0 BAA 2025-06-01", "115.0 CAA 2025-06-01",
                                        "120.0 BAA 2025-06-01", "125.0 CAA 2025-06-01",
                                        "130.0 BAA 2025-06-01", "135.0 CAA 2025-06-01"}));
    EXPECT_EQ(a.desk.View(0).newPlaces, (std::vector<int>{0, 2}));
    EXPECT_TRUE(a.said.empty() && b.said.empty());
}

// Many saves at once from two copies: the lock makes each read-merge-replace whole, so the
// file ends with the ten fastest of all of them.
TEST(RecordsSharedFile, SavesAtTheSameTimeLoseNothing) {
    TempFolder folder;
    const auto file = folder.Path() / kRecordsFileName;
    constexpr int kSaves = 60;
    const auto saver = [&](double first) {
        for (int i = 0; i < kSaves; ++i) {
            // Slower draws first, so every save changes the table.
            const FastestDraw draw{first + 2.0 * (kSaves - i), "ABC", "2025-06-01"};
            const auto save =
                SaveMergedFastestDraws(file, [&](FastestDraws& onDisk) { onDisk.Insert(draw); });
            EXPECT_EQ(save.outcome, TableSave::Outcome::Saved) << save.why;
        }
    };
    std::thread one(saver, 100.0), two(saver, 101.0);
    one.join();
    two.join();
    EXPECT_EQ(TimesOf(LoadFastestDraws(file).parsed.table),
              (std::vector<double>{102, 103, 104, 105, 106, 107, 108, 109, 110, 111}));
}

// A records.txt that exists but cannot be used: the game plays on with the table in memory,
// says so once naming the file, and leaves the file byte for byte.
TEST(RecordsUnusableFile, IsNeverWrittenOver) {
    const std::string junk = std::string(kRecordsFileMaxBytes - 10, '#') + "\n" + kTable;
    const struct {
        const char* name;
        std::function<void(const fs::path& file)> make;
        const char* said;  // part of the one message
        bool otherUser;
    } cases[] = {
        {"another user's, mode 0600",
         [](const fs::path& f) {
             WriteFile(f, kTable);
             ::chmod(f.c_str(), ::geteuid() == 0 ? 0600 : 0);
         },
         "Permission denied", true},
        {"larger than 64 KiB", [&](const fs::path& f) { WriteFile(f, junk); }, "64 KiB", false},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "not a plain file", false},
        {"a link to itself", [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         "symbolic links", false},
        {"read-only",
         [](const fs::path& f) {
             WriteFile(f, kTable);
             ::chmod(f.c_str(), 0444);
         },
         "read-only", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ::chmod(folder.Path().c_str(), 0777);  // the other user may write the folder
        const auto file = folder.Path() / kRecordsFileName;
        c.make(file);
        std::error_code error;
        const std::string before = fs::is_regular_file(file, error) ? ReadFile(file) : "";
        const auto play = [&] {
            Copy copy(file);
            copy.Play({100, 110, 120, 130, 140, 150, 160, 170, 180, 190});
            copy.Play({105, 115, 125, 135, 145, 155, 165, 175, 185, 195});
            // The table plays on in memory, this run's draws in it.
            if (TimesOf(copy.desk.Table()).front() != 100) copy.said.push_back("table lost");
            return copy.said;
        };
        const auto said = c.otherUser ? AsAnotherUser(play) : play();
        EXPECT_EQ(said.size(), 1u) << (said.empty() ? "" : said.back());
        if (said.empty()) continue;
        EXPECT_NE(said[0].find(file.string()), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("will not save over"), std::string::npos) << said[0];
        if (fs::is_regular_file(file, error)) {
            EXPECT_EQ(ReadFile(file), before);
        }
        EXPECT_EQ(fs::is_symlink(file), std::string(c.name) == "a link to itself");
        EXPECT_EQ(fs::is_directory(file, error), std::string(c.name) == "a folder");
    }
}

// An empty file is an empty table, and the first game fills it.
TEST(RecordsFile, AnEmptyFileIsAnEmptyTable) {
    TempFolder folder;
    const auto file = folder.File(kRecordsFileName, "");
    Copy copy(file);
    EXPECT_TRUE(copy.said.empty()) << copy.said[0];
    EXPECT_TRUE(copy.desk.Table().Entries().empty());
    copy.Play({100, 110, 120, 130, 140, 150, 160, 170, 180, 190});
    EXPECT_EQ(EntriesIn(file).size(), 10u);
    EXPECT_TRUE(copy.said.empty());
}

// A file of exactly 64 KiB is still read; one byte more is refused (the table above).
TEST(RecordsFile, AFileAtTheBoundIsRead) {
    TempFolder folder;
    std::string text = kTable;
    text += std::string(kRecordsFileMaxBytes - text.size() - 1, '#') + "\n";
    const auto file = folder.File(kRecordsFileName, text);
    const auto loaded = LoadFastestDraws(file);
    EXPECT_FALSE(loaded.refused);
    EXPECT_EQ(TimesOf(loaded.parsed.table), (std::vector<double>{150, 160}));
}

// records.txt as a link, as bwd.cfg may be: the link stays, the file it leads to gets the
// table and keeps its permissions, and the lock lies beside that file.
TEST(RecordsFile, ALinkIsFollowed) {
    const struct {
        const char* name;
        const char* linkText;  // relative to the folder
        bool targetExists;
    } cases[] = {
        {"relative link", "real/table.txt", true},
        {"link to a file not made yet", "real/table.txt", false},
        {"link to a link", "real/second-link", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto real = folder.Folder("real") / "table.txt";
        if (c.targetExists) {
            WriteFile(real, kTable);
            ::chmod(real.c_str(), 0640);
        }
        if (std::string(c.linkText) == "real/second-link")
            fs::create_symlink("table.txt", folder.Path() / "real/second-link");
        const auto file = folder.Path() / kRecordsFileName;
        fs::create_symlink(c.linkText, file);

        Copy copy(file);
        copy.Play({100, 110, 120, 130, 140, 150, 160, 170, 180, 190});
        EXPECT_TRUE(copy.said.empty()) << copy.said[0];
        EXPECT_TRUE(fs::is_symlink(file));
        const auto entries = EntriesIn(real);
        EXPECT_EQ(entries.size(), 10u);
        if (entries.empty()) continue;
        EXPECT_EQ(entries[0], "100.0 AAA 2025-06-01");
        EXPECT_EQ(std::count(entries.begin(), entries.end(), "150.0 OLD 2024-01-01"),
                  c.targetExists ? 1 : 0);
        if (c.targetExists) {
            EXPECT_EQ(ModeOf(real), 0640u);
        }
        EXPECT_TRUE(fs::exists(folder.Path() / "real" / kRecordsLockName));
        EXPECT_EQ(RecordsLockFor(file), folder.Path() / "real" / kRecordsLockName);
    }
}

bool Printable(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
}

// A file full of junk: five lines named, the rest counted in one line; quoted text cut short
// and control characters escaped; the good lines still read.
TEST(RecordsFile, MessagesAboutBadLinesAreBounded) {
    TempFolder folder;
    std::string text = kTable;
    text += "x\x1b[2J\x07 ABC 2024-01-01\n";                      // line 4: an escape sequence
    text += "100.0 " + std::string(5000, 'Q') + " 2024-01-01\n";  // line 5: a long field
    for (int i = 0; i < 998; ++i) text += "junk\n";
    const auto file = folder.File(kRecordsFileName, text);
    Copy copy(file);
    ASSERT_EQ(copy.said.size(), 6u);
    EXPECT_NE(copy.said[0].find("line 4: the draw time \"x\\x1b[2J\\x07\""), std::string::npos)
        << copy.said[0];
    EXPECT_NE(copy.said[1].find("\"" + std::string(kQuotedChars, 'Q') + "...\""), std::string::npos)
        << copy.said[1];
    EXPECT_NE(copy.said[4].find("line 8:"), std::string::npos) << copy.said[4];
    EXPECT_EQ(copy.said[5], file.string() + ": and 995 more lines skipped");
    for (const auto& line : copy.said) {
        EXPECT_TRUE(Printable(line)) << line;
        EXPECT_LT(line.size(), file.string().size() + 120) << line;
    }
    EXPECT_EQ(TimesOf(copy.desk.Table()), (std::vector<double>{150, 160}));
}

// --- The history -------------------------------------------------------------------------

const std::string kHeader = std::string(kHistoryHeader) + "\n";
const std::string kRow1 = "2025-06-01T10:00:00,1,1,183.3,87.40,fast\n";
const std::string kRow = "2025-06-01T10:00:09,2,2,612.0,41.50,slow";

// A writer that puts in `keep` bytes of the row, then returns `result` (a count, or -1 with
// errno ENOSPC): the disk fills up in the middle of the row.
HistoryWriting FullDisk(std::size_t keep, ssize_t result) {
    HistoryWriting how;
    how.write = [keep, result](int fd, const void* data, std::size_t size) -> ssize_t {
        if (::write(fd, data, std::min(keep, size)) < 0) return -1;
        errno = ENOSPC;
        return result;
    };
    return how;
}

TEST(History, RowsStayWholeAndTheFileBounded) {
    const std::string full = std::string(kHeader) + kRow1;  // 80 bytes
    const struct {
        const char* name;
        std::optional<std::string> before;  // nullopt: no file
        std::optional<std::string> rolledBefore;
        HistoryWriting how;
        bool fails;
        std::string after;
        std::optional<std::string> rolledAfter;  // nullopt: no draws.1.csv
    } cases[] = {
        {"a new file gets the header",
         std::nullopt,
         std::nullopt,
         {},
         false,
         kHeader + kRow + "\n",
         std::nullopt},
        {"an empty file gets the header",
         "",
         std::nullopt,
         {},
         false,
         kHeader + kRow + "\n",
         std::nullopt},
        {"a row is appended", full, std::nullopt, {}, false, full + kRow + "\n", std::nullopt},
        {"a missing final newline is mended",
         kHeader + "2026-12-13",
         std::nullopt,
         {},
         false,
         kHeader + "2026-12-13\n" + kRow + "\n",
         std::nullopt},
        {"a short write is cut back", full, std::nullopt, FullDisk(10, 10), true, full,
         std::nullopt},
        {"a failed write is cut back", full, std::nullopt, FullDisk(10, -1), true, full,
         std::nullopt},
        {"a write with nothing written", full, std::nullopt, FullDisk(0, -1), true, full,
         std::nullopt},
        {"the mending newline is cut back too", kHeader + "2026-12-13", std::nullopt,
         FullDisk(5, 5), true, kHeader + "2026-12-13", std::nullopt},
        {"a row that reaches the bound stays", full, std::nullopt,
         HistoryWriting{full.size() + kRow.size() + 1, {}}, false, full + kRow + "\n",
         std::nullopt},
        {"a row past the bound rolls over", full, std::nullopt,
         HistoryWriting{full.size() + kRow.size(), {}}, false, kHeader + kRow + "\n", full},
        {"rolling over replaces the older file", full, "old\n",
         HistoryWriting{full.size() + kRow.size(), {}}, false, kHeader + kRow + "\n", full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto file = folder.Path() / "state" / kHistoryFileName;
        const auto rolled = folder.Path() / "state" / "draws.1.csv";
        if (c.before) folder.File("state/draws.csv", *c.before);
        if (c.rolledBefore) folder.File("state/draws.1.csv", *c.rolledBefore);
        const auto why = AppendHistoryRows(file, kRow, c.how);
        EXPECT_EQ(why.has_value(), c.fails) << why.value_or("");
        if (why) {
            EXPECT_NE(why->find(file.string()), std::string::npos) << *why;
            EXPECT_TRUE(why->find(std::strerror(ENOSPC)) != std::string::npos ||
                        why->find(" bytes written") != std::string::npos)
                << *why;
        }
        EXPECT_EQ(ReadFile(file), c.after);
        EXPECT_EQ(fs::exists(rolled), c.rolledAfter.has_value());
        if (c.rolledAfter) {
            EXPECT_EQ(ReadFile(rolled), *c.rolledAfter);
        }
        // Once space is free again, the next row goes in whole.
        if (c.fails) {
            EXPECT_EQ(AppendHistoryRows(file, kRow), std::nullopt);
            EXPECT_EQ(ReadFile(file), c.after + (c.after.back() == '\n' ? "" : "\n") + kRow + "\n");
        }
    }
}

// A history begun before the cue column is rewritten once, under the lock and atomically, with
// the new header and each old row given an empty cue, so the file stays one CSV and loses
// nothing; its mode is kept. A file with the cue column is appended to, never replaced.
TEST(History, AFileBegunBeforeTheCueColumnGetsItOnce) {
    const std::string oldHeader = std::string(kHistoryHeaderWithoutCue) + "\n";
    const std::string oldRow = "2025-06-01T10:00:00,1,1,183.3,87.40,fast";
    const std::string newRow = "2025-06-01T10:00:09,2,2,612.0,41.50,slow,light";
    const struct {
        const char* name;
        std::string before;
        std::string after;  // before the new row
        bool replaced;
    } cases[] = {
        {"old rows get an empty cue", oldHeader + oldRow + "\n" + oldRow + "\n",
         kHeader + oldRow + ",\n" + oldRow + ",\n", true},
        {"a header alone", oldHeader, kHeader, true},
        {"a last row cut off by a crash", oldHeader + oldRow + "\n2025-06-01T10:0",
         kHeader + oldRow + ",\n2025-06-01T10:0,\n", true},
        {"lines from another system",
         "time,player,round,draw_ms,reading,rank\r\n" + oldRow + "\r\n", kHeader + oldRow + ",\n",
         true},
        {"a file with the cue column", kHeader + oldRow + ",sound\n", kHeader + oldRow + ",sound\n",
         false},
        {"some other first line", "time,player\n" + oldRow + "\n", "time,player\n" + oldRow + "\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto file = folder.Path() / kHistoryFileName;
        WriteFile(file, c.before);
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        ASSERT_EQ(AppendHistoryRows(file, newRow), std::nullopt);
        EXPECT_EQ(ReadFile(file), c.after + newRow + "\n");
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
        EXPECT_EQ(ModeOf(file), 0640u);
        // Once is enough: the next row is only appended.
        ASSERT_EQ(AppendHistoryRows(file, newRow), std::nullopt);
        struct stat again {};
        ASSERT_EQ(::stat(file.c_str(), &again), 0);
        EXPECT_EQ(again.st_ino, after.st_ino);
        EXPECT_EQ(ReadFile(file), c.after + newRow + "\n" + newRow + "\n");
    }
}

// The history through a link and with the roll-over's permissions: the new file keeps the
// old one's mode, the lock lies beside the file written.
TEST(History, ALinkIsFollowedAndTheModeKept) {
    TempFolder folder;
    const auto real = folder.Folder("real") / "history.csv";
    WriteFile(real, kHeader + kRow1);
    ::chmod(real.c_str(), 0600);
    const auto file = folder.Path() / kHistoryFileName;
    fs::create_symlink("real/history.csv", file);
    ASSERT_EQ(AppendHistoryRows(file, kRow, HistoryWriting{10, {}}), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(ReadFile(real), kHeader + kRow + "\n");
    EXPECT_EQ(ReadFile(folder.Path() / "real/history.1.csv"), kHeader + kRow1);
    EXPECT_EQ(ModeOf(real), 0600u);
    EXPECT_TRUE(fs::exists(folder.Path() / "real" / kRecordsLockName));
}

// Rows that could not be written (here the folder cannot be made: a file is in its place)
// are kept and go in, in order and whole, with the first row that can be written.
// A draws.csv that is a FIFO swallows nothing: it is named once, the rows are held, and they go
// in once it is a file again. (Written into the pipe, they vanished, and a full pipe held the
// writer and the lock for good.)
TEST(History, AFifoIsNamedAndItsRowsHeldUntilItIsAFile) {
    TempFolder folder;
    const auto file = folder.Path() / kHistoryFileName;
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    std::vector<std::string> said;
    RecordsDesk desk({}, file, [&](const std::string& m) { said.push_back(m); });
    for (int round = 1; round <= 3; ++round) {
        if (round == 3) fs::remove(file);
        desk.OnDraw(DrawResult{round, 1, 100.0 + round, 90, DrawRank::Fast},
                    "2025-06-01T10:00:0" + std::to_string(round));
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(file.string()), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("FIFO"), std::string::npos) << said[0];
    EXPECT_EQ(ReadFile(file), kHeader +
                                  "2025-06-01T10:00:01,1,1,101.0,90.00,fast,sound\n"
                                  "2025-06-01T10:00:02,1,2,102.0,90.00,fast,sound\n"
                                  "2025-06-01T10:00:03,1,3,103.0,90.00,fast,sound\n");
}

TEST(History, RowsThatCouldNotBeWrittenGoInLater) {
    TempFolder folder;
    const auto blocker = folder.File("state", "x");
    const auto file = folder.Path() / "state" / kHistoryFileName;
    std::vector<std::string> said;
    RecordsDesk desk({}, file, [&](const std::string& m) { said.push_back(m); });
    for (int round = 1; round <= 3; ++round) {
        if (round == 3) fs::remove(blocker);
        desk.OnDraw(DrawResult{round, 1, 100.0 + round, 90, DrawRank::Fast},
                    "2025-06-01T10:00:0" + std::to_string(round));
    }
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(ReadFile(file), kHeader +
                                  "2025-06-01T10:00:01,1,1,101.0,90.00,fast,sound\n"
                                  "2025-06-01T10:00:02,1,2,102.0,90.00,fast,sound\n"
                                  "2025-06-01T10:00:03,1,3,103.0,90.00,fast,sound\n");
}

}  // namespace
}  // namespace bw
