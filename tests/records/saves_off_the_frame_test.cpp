// The game's saves run on a writer thread of their own: a frame hands over what to write and
// goes on, whatever the disk or another copy of the game is doing; at exit the writer is
// drained, each save for a bounded time, and what could not be waited for is named.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "files/file_lock.h"
#include "files/save_queue.h"
#include "records/bookkeeping.h"
#include "records/bookkeeping_file.h"
#include "records/records_desk.h"
#include "records/records_files.h"
#include "temp_folder.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One game of ten draws for player 1, the last one fast enough for the table, then the summary
// and the initials' time-out: the table's save is asked for at the end.
void PlayGame(RecordsDesk& desk, std::uint32_t& now) {
    for (int round = 1; round <= 10; ++round)
        desk.OnDraw({.round = round, .player = 1, .drawMs = 300.0 - round, .reading = 70},
                    "2026-12-14T10:00:" + std::to_string(10 + round));
    desk.OnGameOver(now, 1, "2026-12-14");
    now += kSummaryMs;
    desk.Tick(now, true);
    now += kInitialsTimeoutMs + 1;
    desk.Tick(now, true);
}

// Another copy of the game holds records.lock (as it would while it saves on a slow card):
// every save of this copy waits for it on the writer, never in the frame's calls, and nothing
// is said as failed. Written in place, each call would wait for the lock and give up.
TEST(SavesOffTheFrame, AHeldLockHoldsTheWriterNotTheGame) {
    TempFolder folder;
    std::vector<std::string> said;
    const auto say = [&](const std::string& line) { said.push_back(line); };
    SaveWriter writer;
    RecordsDesk desk(folder.Path() / kRecordsFileName, folder.Path() / kHistoryFileName, say,
                     &writer);
    Bookkeeping books(
        folder.Path() / kBookkeepingFileName, say, [] { return "2026-12-14"; }, &writer);
    desk.Load();
    books.Load();
    std::uint32_t now = 1'000;
    {
        const FileLock otherCopy(folder.Path() / kRecordsLockName);
        ASSERT_FALSE(otherCopy.Failure());
        books.OnCoin();
        books.OnCredit();
        books.OnGameStarted(1, now);
        PlayGame(desk, now);
        books.OnGameOver(now);
        writer.TakeFinished();
        EXPECT_TRUE(said.empty()) << said.front();
        EXPECT_FALSE(fs::exists(folder.Path() / kHistoryFileName)) << "written past the lock";
        // The table on screen does not wait for its file.
        ASSERT_EQ(desk.Table().Entries().size(), 10u);
        EXPECT_EQ(books.View().coins, 1);
    }
    EXPECT_TRUE(writer.Drain().empty());
    EXPECT_TRUE(said.empty()) << said.front();
    const std::string history = ReadAll(folder.Path() / kHistoryFileName);
    EXPECT_NE(history.find("2026-12-14T10:00:11,1,1,299.0"), std::string::npos) << history;
    EXPECT_NE(history.find("2026-12-14T10:00:20,1,10,290.0"), std::string::npos) << history;
    EXPECT_EQ(LoadFastestDraws(folder.Path() / kRecordsFileName).parsed.table.Entries().size(),
              10u);
    const BookkeepingCounts counts =
        LoadBookkeeping(folder.Path() / kBookkeepingFileName).book.counts;
    EXPECT_EQ(counts.coins, 1);
    EXPECT_EQ(counts.credits, 1);
    EXPECT_EQ(counts.onePlayerGames, 1);
}

// Saves are written in the order they were asked for, and the table as merged with the file
// (which another copy added to meanwhile) is what shows once its save is written.
TEST(SavesOffTheFrame, TheTableShownIsTheFileAsMerged) {
    TempFolder folder;
    const fs::path records = folder.Path() / kRecordsFileName;
    std::vector<std::string> said;
    SaveWriter writer;
    RecordsDesk desk(
        records, folder.Path() / kHistoryFileName,
        [&](const std::string& line) { said.push_back(line); }, &writer);
    desk.Load();
    // Another copy's entry, saved after this copy read the file.
    ASSERT_EQ(SaveMergedFastestDraws(records,
                                     [](FastestDraws& table) {
                                         table.Insert({150.0, "OTH", "2026-12-13"});
                                     })
                  .outcome,
              TableSave::Outcome::Saved);
    std::uint32_t now = 1'000;
    PlayGame(desk, now);
    EXPECT_TRUE(writer.Drain().empty());
    ASSERT_EQ(desk.Table().Entries().size(), 10u);
    EXPECT_EQ(desk.Table().Entries().front().initials, "OTH");
    EXPECT_EQ(LoadFastestDraws(records).parsed.table.Entries().front().initials, "OTH");
    EXPECT_TRUE(said.empty()) << said.front();
}

// A save the disk does not finish is waited for a bounded time at exit; then it, and every save
// behind it, is named with its file and what is lost, and the game may end.
TEST(SavesOffTheFrame, ExitWaitsABoundedTimeAndNamesWhatIsLost) {
    std::promise<void> diskAnswers;
    std::shared_future<void> answered = diskAnswers.get_future().share();
    std::vector<std::string> written;
    {
        SaveWriter writer;
        writer.Post({"/cards/records.txt", "2 fastest draws", [answered]() -> SaveOutcome {
                         answered.wait();
                         return {};
                     }});
        writer.Post({"/cards/bookkeeping.txt", "1 coins", [&written]() -> SaveOutcome {
                         written.push_back("bookkeeping");
                         return {};
                     }});
        const std::vector<std::string> lost = writer.Drain(std::chrono::milliseconds(50));
        ASSERT_EQ(lost.size(), 2u);
        EXPECT_EQ(lost[0].rfind("/cards/records.txt: 2 fastest draws not saved", 0), 0u) << lost[0];
        EXPECT_EQ(lost[1].rfind("/cards/bookkeeping.txt: 1 coins not saved", 0), 0u) << lost[1];
        diskAnswers.set_value();  // the writer, left to the disk, may end now
    }
    EXPECT_TRUE(written.empty()) << "a save given up is not written after the game was told";
}

}  // namespace
}  // namespace bw
