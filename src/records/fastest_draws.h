#pragma once
// The table of the ten fastest draws ever, and its text form (records.txt):
//
//   # Brasswood: the ten fastest draws (draw ms, initials, date)
//   183.2 ABC 2025-03-14
//
// One entry a line: the draw time in milliseconds with one decimal, three capital letters, the
// date as YYYY-MM-DD, separated by single spaces; a draw timed from the visual bell's flash has
// a fourth word, "light" ("183.0 ABC 2025-03-14 light"). Lines beginning with "#" and blank lines
// are ignored; any other line that does not read as an entry is skipped and reported.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

constexpr std::size_t kFastestDrawsKept = 10;

struct FastestDraw {
    double drawMs = 0;
    std::string initials;  // three letters A..Z
    std::string date;      // YYYY-MM-DD
    bool light = false;    // timed from the visual bell's flash ("light cue")
    friend bool operator==(const FastestDraw&, const FastestDraw&) = default;
};

// A draw time as the table keeps it: to a tenth of a millisecond, as the file writes it.
double TableMs(double drawMs);

class FastestDraws {
public:
    const std::vector<FastestDraw>& Entries() const { return entries_; }

    // Where a draw of drawMs would go (0 = fastest), or -1 when the table is full and it is not
    // faster than the slowest entry. A draw equal to an entry goes after it.
    int PlaceOf(double drawMs) const;
    // Inserts the draw at PlaceOf and drops the eleventh; returns the place or -1.
    int Insert(FastestDraw draw);

private:
    std::vector<FastestDraw> entries_;  // fastest first, at most kFastestDrawsKept
};

// One line of the file without its end of line, e.g. "183.2 ABC 2025-03-14" (or with " light").
std::string FormatFastestDraw(const FastestDraw& draw);
std::string FormatFastestDraws(const FastestDraws& table);

// How many skipped lines are named one by one; the rest are only counted.
constexpr std::size_t kSkippedLinesNamed = 5;
// How much of a field a message quotes.
constexpr std::size_t kQuotedChars = 40;

struct ParsedFastestDraws {
    FastestDraws table;
    // "line 3: <reason>" for the first kSkippedLinesNamed skipped lines; quoted text is cut
    // to kQuotedChars with anything but printable ASCII written as \xNN.
    std::vector<std::string> skipped;
    std::size_t moreSkipped = 0;  // skipped lines after those
    // "line 3: <what>" for the first kSkippedLinesNamed lines read as entries that do not hold
    // them as the game writes them ("-0" for a draw time: read as 0 ms).
    std::vector<std::string> notes;
    std::size_t moreNotes = 0;  // such lines after those
};
// Reads the file's text: valid lines enter the table in file order (so a hand-edited file is
// sorted again, and ties keep the line nearer the top first).
ParsedFastestDraws ParseFastestDraws(std::string_view text);

// True for three capital letters A..Z.
bool ValidInitials(std::string_view initials);

}  // namespace bw
