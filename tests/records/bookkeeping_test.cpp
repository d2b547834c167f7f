// The bookkeeping file against what a person and a second copy of the game do to it: its text
// reads back as written (unknown lines kept, bad counts named), the median comes from the
// counts per millisecond, copies saving into one file add up, a file that cannot be read is
// never written over, and a reset empties the counts from a new date.
#include "records/bookkeeping.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "another_user.h"
#include "answered.h"
#include "files/file_lock.h"
#include "records/bookkeeping_file.h"
#include "records/records_files.h"
#include "temp_folder.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

BookkeepingCounts CountsIn(const fs::path& file) {
    return LoadBookkeeping(file).book.counts;
}

// One copy of the game's bookkeeping, with what it said.
struct Copy {
    std::vector<std::string> said;
    std::string today = "2026-03-01";
    Bookkeeping books;
    explicit Copy(const fs::path& file)
        : books(
              file, [this](const std::string& m) { said.push_back(m); }, [this] { return today; }) {
        books.Load();
    }
    // A coin, its credit and a one-player game of `draws` (in ms) lasting `seconds`.
    void Play(const std::vector<double>& draws, std::uint32_t seconds = 60) {
        books.OnCoin();
        books.OnCredit();
        books.OnGameStarted(1, now_);
        for (const double ms : draws) {
            books.OnRound();
            books.OnDraw(ms);
        }
        now_ += seconds * 1000;
        books.OnGameOver(now_);
    }

private:
    std::uint32_t now_ = 5000;
};

TEST(BookkeepingText, ReadsBackAsWritten) {
    BookkeepingText book;
    book.since = "2025-03-14";
    book.counts = {.coins = 12,
                   .credits = 6,
                   .onePlayerGames = 4,
                   .twoPlayerGames = 2,
                   .rounds = 60,
                   .draws = 80,
                   .playSeconds = 4321};
    book.counts.drawsAtMs[0] = 1;
    book.counts.drawsAtMs[183] = 40;
    book.counts.drawsAtMs[999] = 38;
    book.counts.drawsAtMs[kDrawCountedMs] = 1;
    book.unknownLines = {"cabinet = saloon no. 3", "a line of its own"};

    const std::string text = FormatBookkeeping(book);
    EXPECT_EQ(text.front(), '#');
    EXPECT_NE(text.find("\nsince = 2025-03-14\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ncoins = 12\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ndraw_ms_183 = 40\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ndraw_ms_1000_or_more = 1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("draw_ms_184"), std::string::npos) << "no line for an empty count";

    const BookkeepingText back = ParseBookkeeping(text);
    EXPECT_EQ(back.since, book.since);
    EXPECT_EQ(back.counts, book.counts);
    EXPECT_EQ(back.unknownLines, book.unknownLines);
    EXPECT_TRUE(back.bad.empty());
    EXPECT_EQ(FormatBookkeeping(back), text);
}

// A file as a person may leave it: other spacing and case, Windows line ends, notes; a count
// given twice counts its later line.
TEST(BookkeepingText, AHandEditedFileReads) {
    const BookkeepingText book = ParseBookkeeping(
        "; kept by hand\r\n"
        "  COINS=7  \r\n"
        "\tSince = 2024-12-31\r\n"
        "\n"
        "rounds = 3\n"
        "rounds = 4\n"
        "draw_ms_07 = 2\n"                    // not a name the game writes: an unknown line, kept
        "note = Caf\xc3\xa9 M\xc3\xbcller\n"  // a note in UTF-8: text, kept
        "Draw_MS_250 = 2");
    EXPECT_EQ(book.counts.coins, 7);
    EXPECT_EQ(book.since, "2024-12-31");
    EXPECT_EQ(book.counts.rounds, 4);
    EXPECT_EQ(book.counts.drawsAtMs[250], 2);
    EXPECT_EQ(book.counts.drawsAtMs[7], 0);
    EXPECT_EQ(book.unknownLines,
              (std::vector<std::string>{"draw_ms_07 = 2", "note = Caf\xc3\xa9 M\xc3\xbcller"}));
    EXPECT_TRUE(book.bad.empty());
}

TEST(BookkeepingText, BadValuesAreNamedAndCountNothing) {
    const struct {
        std::string line;
        const char* said;
    } cases[] = {
        {"coins = -3", "line 2: coins = \"-3\" is not a count; 0 is used"},
        {"coins = 12abc", "line 2: coins = \"12abc\" is not a count; 0 is used"},
        {"coins = 0x10", "line 2: coins = \"0x10\" is not a count; 0 is used"},
        {"coins = ", "line 2: coins = \"\" is not a count; 0 is used"},
        {"coins = 99999999999999999999", "is not a count"},
        {"coins = 1000000000000000001", "is not a count"},
        {"since = 14.03.2025",
         "line 2: since = \"14.03.2025\" is not a date (YYYY-MM-DD); today's date is used "
         "instead"},
        {"since = yesterday", "since = \"yesterday\" is not a date (YYYY-MM-DD); today's date"},
        // Lines of no count that are not text: named, and not kept to be written back.
        {std::string("\x89PNG\0\x1a junk = 1", 15),
         "line 2: bytes that are not text (\"\\x89PNG\\x00\\x1a junk = 1\"); the line is "
         "passed over and left out of the next save"},
        {"note = caf\xe9", "line 2: bytes that are not text (\"note = caf\\xe9\")"},
        {"note = \x1b[2J", "line 2: bytes that are not text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const BookkeepingText book = ParseBookkeeping("# note\n" + c.line + "\n");
        EXPECT_EQ(book.counts.coins, 0);
        EXPECT_EQ(book.since, "");
        EXPECT_TRUE(book.unknownLines.empty());
        ASSERT_EQ(book.bad.size(), 1u);
        EXPECT_NE(book.bad[0].find(c.said), std::string::npos) << book.bad[0];
    }
}

// A file of bytes that are not text (a picture saved under the name): its counts that read are
// kept, its first lines of junk are named and the rest counted, and none of it is written back.
TEST(BookkeepingText, ABinaryFileIsNamedNotKept) {
    std::string junk = "coins = 4\n";
    for (int line = 2; line <= 9; ++line) junk += std::string("\x89PNG\0\0\x01\n", 8);
    const BookkeepingText book = ParseBookkeeping(junk);
    EXPECT_EQ(book.counts.coins, 4);
    EXPECT_TRUE(book.unknownLines.empty());
    ASSERT_EQ(book.bad.size(), 6u) << ::testing::PrintToString(book.bad);
    EXPECT_EQ(book.bad[0].rfind("line 2: bytes that are not text (\"\\x89PNG\\x00", 0), 0u)
        << book.bad[0];
    EXPECT_EQ(book.bad[4].rfind("line 6: ", 0), 0u) << book.bad[4];
    EXPECT_EQ(book.bad[5],
              "and 3 more lines of bytes that are not text, passed over and left out of the next "
              "save too");
    EXPECT_EQ(FormatBookkeeping(book).find("PNG"), std::string::npos);
}

TEST(BookkeepingCounts, TheMedianComesFromTheCountsPerMillisecond) {
    const struct {
        std::vector<double> draws;
        std::optional<double> median;
    } cases[] = {
        {{}, std::nullopt},
        {{183}, 183},
        {{183.4}, 183},  // the readout's whole millisecond
        {{-5}, 0},
        {{100, 200}, 150},
        {{200, 100, 100}, 100},
        {{300, 100, 200, 400}, 250},
        {{999, 1500, 2500}, kDrawCountedMs},  // among the slow draws: a second
        {{100, 100, 999, 5000}, 549.5},
    };
    for (const auto& c : cases) {
        BookkeepingCounts counts;
        for (const double ms : c.draws) counts.AddDraw(ms);
        EXPECT_EQ(counts.draws, std::int64_t(c.draws.size()));
        EXPECT_EQ(counts.MedianDrawMs(), c.median) << ::testing::PrintToString(c.draws);
    }
}

// Counted as they happen: a coin is in the file at once; a game's rounds, draws and time at
// its end; a game under way at exit counts its time until then.
TEST(Bookkeeping, SavesAtEachCoinGameOverAndExit) {
    TempFolder folder;
    const auto file = folder.Path() / kBookkeepingFileName;
    Copy copy(file);
    EXPECT_FALSE(fs::exists(file)) << "nothing counted, nothing written";
    copy.books.OnCoin();
    EXPECT_EQ(CountsIn(file).coins, 1);
    EXPECT_EQ(LoadBookkeeping(file).book.since, "2026-03-01");
    copy.books.OnCredit();
    EXPECT_EQ(CountsIn(file).credits, 1);

    copy.books.OnGameStarted(2, 10'000);
    copy.books.OnRound();
    copy.books.OnDraw(250);
    copy.books.OnDraw(260);
    EXPECT_EQ(CountsIn(file).rounds, 0) << "the game under way is saved at its end";
    copy.books.OnGameOver(10'000 + 61'700);
    BookkeepingCounts counts = CountsIn(file);
    EXPECT_EQ(counts.twoPlayerGames, 1);
    EXPECT_EQ(counts.rounds, 1);
    EXPECT_EQ(counts.draws, 2);
    EXPECT_EQ(counts.playSeconds, 61);

    // The 700 ms left over count with the next game's; the tick count may wrap meanwhile.
    copy.books.OnGameStarted(1, 0xFFFF'FF00u);
    copy.books.OnRound();
    copy.books.Close(0xFFFF'FF00u + 1'300);
    counts = CountsIn(file);
    EXPECT_EQ(counts.onePlayerGames, 1);
    EXPECT_EQ(counts.rounds, 2);
    EXPECT_EQ(counts.playSeconds, 63);
    EXPECT_TRUE(copy.said.empty());
}

// Two copies on one file: each adds only what it counted since its last save, and each shows
// the other's saved counts.
TEST(Bookkeeping, TwoCopiesAddUp) {
    TempFolder folder;
    const auto file = folder.Path() / kBookkeepingFileName;
    Copy a(file), b(file);
    a.Play({100, 200, 300});
    b.Play({400, 500}, 30);
    a.Play({150});
    const BookkeepingCounts counts = CountsIn(file);
    EXPECT_EQ(counts.coins, 3);
    EXPECT_EQ(counts.credits, 3);
    EXPECT_EQ(counts.onePlayerGames, 3);
    EXPECT_EQ(counts.rounds, 6);
    EXPECT_EQ(counts.draws, 6);
    EXPECT_EQ(counts.playSeconds, 150);
    for (Copy* copy : {&a, &b}) {
        const BookkeepingView view = copy->books.View();
        EXPECT_EQ(view.coins, 3);
        EXPECT_EQ(view.draws, 6);
        EXPECT_EQ(view.medianDrawMs, 250);
        EXPECT_EQ(view.playSeconds, 150);
    }
    // A count not saved yet shows in its own copy only.
    a.books.OnRound();
    EXPECT_EQ(a.books.View().rounds, 7);
    EXPECT_EQ(b.books.View().rounds, 6);
}

// Many coins at once from two copies: the lock makes each read-add-replace whole.
TEST(Bookkeeping, SavesAtTheSameTimeLoseNothing) {
    TempFolder folder;
    const auto file = folder.Path() / kBookkeepingFileName;
    constexpr int kCoins = 60;
    const auto copy = [&] {
        Copy c(file);
        for (int i = 0; i < kCoins; ++i) c.books.OnCoin();
        EXPECT_TRUE(c.said.empty());
    };
    std::thread one(copy), two(copy);
    one.join();
    two.join();
    EXPECT_EQ(CountsIn(file).coins, 2 * kCoins);
}

// Another copy hanging with the lock: the counts wait in memory, said once, and go in at the
// next save.
TEST(Bookkeeping, ALockThatCannotBeHadKeepsTheCounts) {
    TempFolder folder;
    const auto file = folder.Path() / kBookkeepingFileName;
    Copy copy(file);
    {
        const FileLock held(RecordsLockFor(file));
        copy.books.OnCoin();
        copy.books.OnCoin();
    }
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(copy.said.size(), 1u);
    EXPECT_NE(copy.said[0].find("the bookkeeping is not saved"), std::string::npos);
    EXPECT_EQ(copy.books.View().coins, 2);
    copy.books.OnCoin();
    EXPECT_EQ(CountsIn(file).coins, 3);
    EXPECT_EQ(copy.said.size(), 1u);
}

// A bookkeeping.txt that exists but cannot be used is said once, naming the file, and left
// byte for byte; the counts go on in memory, and a reset is refused with the reason.
TEST(Bookkeeping, AnUnusableFileIsNeverWrittenOver) {
    const std::string kBook = "since = 2020-01-01\ncoins = 40\n";
    const struct {
        const char* name;
        std::function<void(const fs::path& file)> make;
        const char* said;
        bool otherUser;
    } cases[] = {
        {"another user's, mode 0600",
         [&](const fs::path& f) {
             WriteFile(f, kBook);
             ::chmod(f.c_str(), ::geteuid() == 0 ? 0600 : 0);
         },
         "Permission denied", true},
        {"larger than 64 KiB",
         [&](const fs::path& f) {
             WriteFile(f, std::string(kBookkeepingFileMaxBytes, '#') + kBook);
         },
         "64 KiB", false},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "not a plain file", false},
        {"read-only",
         [&](const fs::path& f) {
             WriteFile(f, kBook);
             ::chmod(f.c_str(), 0444);
         },
         "read-only", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ::chmod(folder.Path().c_str(), 0777);  // the other user may write the folder
        const auto file = folder.Path() / kBookkeepingFileName;
        c.make(file);
        std::error_code error;
        const std::string before = fs::is_regular_file(file, error) ? ReadFile(file) : "";
        const auto play = [&] {
            Copy copy(file);
            copy.Play({100, 200});
            copy.Play({300});
            if (copy.books.View().coins < 2) copy.said.push_back("counts lost");
            const auto refused =
                test::Answered([&](auto done) { copy.books.Reset("2026-04-01", done); });
            if (!refused || refused->find(file.string()) == std::string::npos)
                copy.said.push_back("reset not refused: " + refused.value_or(""));
            return copy.said;
        };
        const auto said = c.otherUser ? AsAnotherUser(play) : play();
        ASSERT_EQ(said.size(), 1u) << (said.empty() ? "" : said.back());
        EXPECT_NE(said[0].find(file.string()), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("will not save over"), std::string::npos) << said[0];
        if (fs::is_regular_file(file, error)) {
            EXPECT_EQ(ReadFile(file), before);
        }
        EXPECT_EQ(fs::is_directory(file, error), std::string(c.name) == "a folder");
    }
}

// A reset empties the file's counts and this copy's unsaved ones from the new date; lines the
// game does not know stay.
TEST(Bookkeeping, AResetStartsTheCountsAgain) {
    TempFolder folder;
    const auto file = folder.Path() / kBookkeepingFileName;
    WriteFile(file, "since = 2020-01-01\ncoins = 40\nnote = the cabinet at the mill\n");
    Copy copy(file);
    copy.Play({100, 200});
    copy.books.OnRound();  // not saved yet
    ASSERT_EQ(copy.books.View().coins, 41);

    EXPECT_EQ(test::Answered([&](auto done) { copy.books.Reset("2026-04-01", done); }),
              std::nullopt);
    const BookkeepingView view = copy.books.View();
    EXPECT_EQ(view.since, "2026-04-01");
    EXPECT_EQ(view.coins, 0);
    EXPECT_EQ(view.rounds, 0);
    EXPECT_EQ(view.draws, 0);
    EXPECT_EQ(view.medianDrawMs, std::nullopt);
    EXPECT_EQ(view.playSeconds, 0);
    const BookkeepingText book = LoadBookkeeping(file).book;
    EXPECT_EQ(book.since, "2026-04-01");
    EXPECT_TRUE(book.counts.Empty());
    EXPECT_EQ(book.unknownLines, std::vector<std::string>{"note = the cabinet at the mill"});

    copy.books.OnCoin();
    EXPECT_EQ(CountsIn(file).coins, 1);
    EXPECT_EQ(CountsIn(file).rounds, 0);
    EXPECT_EQ(LoadBookkeeping(file).book.since, "2026-04-01");
}

// No file: nothing counted, since today. A file of an older game (a few names, no date, a
// line of its own) is added to and keeps its line; a bad line is named once at start.
TEST(Bookkeeping, AnAbsentOrOlderFileReads) {
    TempFolder folder;
    const auto file = folder.Path() / kBookkeepingFileName;
    {
        Copy fresh(file);
        const BookkeepingView view = fresh.books.View();
        EXPECT_EQ(view.since, "2026-03-01");
        EXPECT_EQ(view.coins + view.draws + view.rounds + view.playSeconds, 0);
        EXPECT_EQ(view.medianDrawMs, std::nullopt);
        EXPECT_TRUE(fresh.said.empty());
    }
    WriteFile(file, "coins = 5\nrounds = many\nlamp = brass\n");
    Copy copy(file);
    ASSERT_EQ(copy.said.size(), 1u);
    EXPECT_EQ(copy.said[0], file.string() + " line 2: rounds = \"many\" is not a count; 0 is used");
    EXPECT_EQ(copy.books.View().coins, 5);
    // The counts began when this copy started: the file gets that day, not the save's.
    copy.today = "2026-03-02";
    copy.Play({120});
    const BookkeepingText book = LoadBookkeeping(file).book;
    EXPECT_EQ(book.counts.coins, 6);
    EXPECT_EQ(book.counts.rounds, 1);
    EXPECT_EQ(book.since, "2026-03-01");
    EXPECT_EQ(book.unknownLines, std::vector<std::string>{"lamp = brass"});
}

}  // namespace
}  // namespace bw
