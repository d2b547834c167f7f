#pragma once
// The cabinet's bookkeeping, as an operator reads it: coins, credits, games, rounds, draws and
// their median, play time, since a date. Counted as they happen and saved into
// bookkeeping.txt (see bookkeeping_file.h) after each coin and credit, at each game's end and
// at exit, so a crash loses at most the game under way. Each copy of the game adds only what it
// counted since its last save, so copies sharing the file add up.
//
// Times are the frame loop's tick milliseconds, handed in; dates come from the caller. Nothing
// here reads a clock.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "files/save_queue.h"
#include "records/bookkeeping_file.h"

namespace bw {

struct BookkeepingView {
    // Coins inserted, credits given (a credit the coins made; free-play starts give none).
    std::int64_t coins = 0, credits = 0;
    std::int64_t onePlayerGames = 0, twoPlayerGames = 0;  // games started
    std::int64_t rounds = 0;                              // rounds played (a round whose bell rang)
    std::int64_t draws = 0;              // draws measured (one per player who fired)
    std::optional<double> medianDrawMs;  // of every draw counted since `since`
    std::int64_t playSeconds = 0;        // time spent in games (start to game over)
    std::string since;                   // "YYYY-MM-DD" the counts start from
};

class Bookkeeping {
public:
    // An empty path keeps the counts in memory only. say: one line for standard error.
    // today: the local date, "YYYY-MM-DD" (the counts of a new file start from it).
    // saves: where the file is written (the game's writer thread); none writes each save at
    // once. Counting never waits for a save.
    Bookkeeping(std::filesystem::path file, std::function<void(const std::string&)> say,
                std::function<std::string()> today, SaveQueue* saves = nullptr);

    // Reads the file, naming its lines that do not read. A file that exists but cannot be
    // read is said once and never saved over: the counts are kept in memory.
    void Load();

    // Counting. A coin and a credit are saved at once.
    void OnCoin();
    void OnCredit();  // a credit the coins made
    void OnGameStarted(int players, std::uint32_t nowMs);
    void OnRound();
    void OnDraw(double drawMs);
    // The game over: its play time is counted and everything saved.
    void OnGameOver(std::uint32_t nowMs);
    // At exit: a game under way counts its time until now; everything is saved, and what cannot
    // be is named as lost (as the last save).
    void Close(std::uint32_t nowMs);

    // The file's counts plus this copy's unsaved ones. The file is read again when it changed
    // (another copy saved) and no save of this copy is under way: call it when the figures are
    // shown, not every frame.
    BookkeepingView View() const;
    // Empties the counts in the file and here, since = date; `done` gets why it failed
    // (nothing changed then) once the file is written.
    void Reset(const std::string& date, std::function<void(std::optional<std::string>)> done);

private:
    void Save();
    void EndGame(std::uint32_t nowMs);
    void SayRefused(const std::string& why);
    // The file's text as last read or written; read again when the file changed.
    const BookkeepingText& OnDisk() const;

    std::filesystem::path file_;
    std::function<void(const std::string&)> say_;
    std::function<std::string()> today_;
    SavesInPlace savesInPlace_;
    SaveQueue& saves_;
    bool refusedSaid_ = false, failedSaid_ = false;

    std::string since_;                         // this copy's date when the file names none
    BookkeepingCounts unsaved_;                 // counted here and not handed to a save yet
    std::int64_t unsavedPlayMs_ = 0;            // play time not yet a whole second of unsaved_
    std::optional<std::uint32_t> gameStartMs_;  // a game under way

    // Counts a failed save holds for the next; touched by the saves alone (on the writer).
    std::shared_ptr<BookkeepingCounts> held_ = std::make_shared<BookkeepingCounts>();
    // What the frame knows of the saves: the counts handed to saves still being written, in
    // their order, and what the last written one left held.
    std::deque<BookkeepingCounts> handed_;
    int resetsUnderway_ = 0;
    BookkeepingCounts heldAfterLastSave_;

    struct Stamp {
        bool exists = false;
        std::uintmax_t size = 0;
        std::int64_t modifiedNs = 0, inode = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static Stamp StampOf(const std::filesystem::path& file);
    mutable Stamp diskStamp_;
    mutable BookkeepingText disk_;
};

}  // namespace bw
