#pragma once
// The cabinet's bookkeeping on disk (bookkeeping.txt beside draws.csv): what was counted since a
// date, as plain `name = value` lines a person can read:
//
//   # Brasswood bookkeeping: ...
//   since = 2025-03-14
//   coins = 12
//   ...
//   draw_ms_183 = 4
//   draw_ms_1000_or_more = 1
//
// The draws are kept as a count per whole millisecond (the readout's time), so the median of
// every draw can be worked out again after each copy of the game has added its own. Lines it
// does not know are kept as they are, except lines of bytes that are not text (core/plain_text.h),
// which are named and left out; a count that does not read is named and taken as 0, a date
// that does not read is named and today's date is used.
//
// Several copies of the game may add into one file: a save takes records.lock beside it, reads
// it again, adds its counts and replaces it atomically. Nothing here throws.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/locked_save.h"

namespace bw {

inline constexpr const char* kBookkeepingFileName = "bookkeeping.txt";
// Two thousand lines of draws at the most: far below this.
inline constexpr std::size_t kBookkeepingFileMaxBytes = 64 * 1024;
// Draws are counted per millisecond below this; slower ones (the needle is down at a second)
// share one count.
inline constexpr int kDrawCountedMs = 1000;
// A count above this is no count (a thousand years of play does not come near it), which also
// keeps every sum of two copies' counts far from overflowing.
inline constexpr std::int64_t kMaxBookkeepingCount = 1'000'000'000'000'000;

struct BookkeepingCounts {
    std::int64_t coins = 0, credits = 0;
    std::int64_t onePlayerGames = 0, twoPlayerGames = 0;
    std::int64_t rounds = 0;
    std::int64_t draws = 0;
    std::int64_t playSeconds = 0;
    // drawsAtMs[n]: draws of n ms; the last: draws of kDrawCountedMs or more.
    std::array<std::int64_t, kDrawCountedMs + 1> drawsAtMs{};

    // A draw as the readout shows it (whole milliseconds); counts it in draws and drawsAtMs.
    void AddDraw(double drawMs);
    void Add(const BookkeepingCounts& more);
    bool Empty() const { return *this == BookkeepingCounts{}; }
    // The median of drawsAtMs (of the two middle draws, their mean); a median among the slow
    // draws is kDrawCountedMs. None without a draw.
    std::optional<double> MedianDrawMs() const;
    friend bool operator==(const BookkeepingCounts&, const BookkeepingCounts&) = default;
};

struct BookkeepingText {
    std::string since;  // "YYYY-MM-DD", empty when the file has none
    BookkeepingCounts counts;
    std::vector<std::string> unknownLines;  // kept on save, in their order
    // "line 4: coins = \"x\" is not a count; 0 is used", one per line that did not read (the
    // first five lines of bytes that are not text, then one line counting the rest).
    std::vector<std::string> bad;
};

BookkeepingText ParseBookkeeping(std::string_view text);
std::string FormatBookkeeping(const BookkeepingText& book);

struct BookkeepingFile {
    BookkeepingText book;  // empty when the file is missing or refused
    // Why a file that exists cannot be used (unreadable, too large, no plain file). Such a
    // file is never written over.
    std::optional<std::string> refused;
};
BookkeepingFile LoadBookkeeping(const std::filesystem::path& file);

struct BookkeepingSave {
    using Outcome = LockedSave::Outcome;
    Outcome outcome = Outcome::Saved;
    std::string why;        // Refused: why the file is left; Failed: what failed
    BookkeepingText saved;  // what the file holds now, when Saved
};
// Under records.lock beside the file: reads it again, hands it to `change` (which adds this
// copy's counts, or empties them) and replaces the file through a temporary file, flushed and
// renamed, making the folder first. `change` is not called when the file cannot be read
// (Refused) or the lock not had (Failed). A link is followed; a read-only file is Refused.
BookkeepingSave SaveBookkeeping(const std::filesystem::path& file,
                                const std::function<void(BookkeepingText&)>& change);

}  // namespace bw
