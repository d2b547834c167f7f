/*
 * Reads, keeps and writes the fastest-draws table. ParseFastestDraws splits text into lines, and
 * ParseLine checks each one. Each entry that reads goes through Insert, so the table is sorted by
 * time whatever the order of the file. Times are rounded to the table's tenth of a millisecond
 * before they are placed. FormatFastestDraw writes one entry per line in the same field order the
 * parser reads.
 */
#include "records/fastest_draws.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/quoted_text.h"

namespace bw {
namespace {

// No draw of a round takes longer than the round itself can wait; larger values are damage.
constexpr double kLongestDrawMs = 60'000;
// The last word of an entry timed from the visual bell's flash.
constexpr std::string_view kLightWord = "light";

bool ValidDate(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    int parts[3] = {};
    const std::string_view fields[3] = {date.substr(0, 4), date.substr(5, 2), date.substr(8, 2)};
    for (int i = 0; i < 3; ++i) {
        for (char c : fields[i])
            if (c < '0' || c > '9') return false;
        std::from_chars(fields[i].data(), fields[i].data() + fields[i].size(), parts[i]);
    }
    // The ranges are checked without regard to the month, so day 31 passes in any month.
    return parts[0] >= 1970 && parts[1] >= 1 && parts[1] <= 12 && parts[2] >= 1 && parts[2] <= 31;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The reason a line is no entry, or "" when it is one; `note`: what a line read as an entry
// holds that is worth a word.
std::string ParseLine(std::string_view line, FastestDraw& out, std::string& note) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const std::size_t space = line.find_first_of(" \t");
        fields.push_back(line.substr(0, space));
        // Stops after a fifth field, so a line with five or more fields fails the count check
        // below.
        if (space == std::string_view::npos || fields.size() > 4) break;
        line.remove_prefix(space);
        line = Trimmed(line);
    }
    // A fourth field other than "light" rejects the line.
    const bool light = fields.size() == 4 && fields[3] == kLightWord;
    if (fields.size() != 3 && !light) return "expected draw ms, initials, date and perhaps light";
    double ms = 0;
    const auto [end, error] =
        std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), ms);
    // "inf" and "nan" parse but fail isfinite; values over kLongestDrawMs are taken as damage.
    if (error != std::errc() || end != fields[0].data() + fields[0].size() || !std::isfinite(ms) ||
        ms < 0 || ms > kLongestDrawMs)
        return "the draw time " + QuotedText(fields[0], kQuotedChars) +
               " is not a number of ms from 0";
    if (!ValidInitials(fields[1]))
        return "the initials " + QuotedText(fields[1], kQuotedChars) + " are not three letters A-Z";
    if (!ValidDate(fields[2]))
        return "the date " + QuotedText(fields[2], kQuotedChars) + " is not YYYY-MM-DD";
    // "-0" passes the ms < 0 check as negative zero, so it is caught here by its sign bit.
    if (std::signbit(ms)) {
        // "-0": from 0 all the same, taken as the draw of 0 ms it is.
        note = "the draw time " + QuotedText(fields[0], kQuotedChars) +
               " has a minus sign; the entry is read as 0 ms";
        ms = 0;
    }
    out = FastestDraw{ms, std::string(fields[1]), std::string(fields[2]), light};
    return "";
}

}  // namespace

bool ValidInitials(std::string_view initials) {
    if (initials.size() != 3) return false;
    for (char c : initials)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

double TableMs(double drawMs) {
    // Rounds to a tenth: 183.46 becomes 1834.6, then 1835, then 183.5.
    return std::round(drawMs * 10) / 10;
}

int FastestDraws::PlaceOf(double drawMs) const {
    drawMs = TableMs(drawMs);
    std::size_t place = 0;
    while (place < entries_.size() && entries_[place].drawMs <= drawMs) ++place;
    return place < kFastestDrawsKept ? static_cast<int>(place) : -1;
}

int FastestDraws::Insert(FastestDraw draw) {
    const int place = PlaceOf(draw.drawMs);
    if (place < 0) return -1;
    draw.drawMs = TableMs(draw.drawMs);
    entries_.insert(entries_.begin() + place, std::move(draw));
    // The entry pushed past the last kept place is dropped.
    if (entries_.size() > kFastestDrawsKept) entries_.resize(kFastestDrawsKept);
    return place;
}

std::string FormatFastestDraw(const FastestDraw& draw) {
    char ms[32];
    // One decimal, matching TableMs: "183.5 ABC 2025-03-14 light".
    std::snprintf(ms, sizeof ms, "%.1f", draw.drawMs);
    return std::string(ms) + " " + draw.initials + " " + draw.date +
           (draw.light ? " " + std::string(kLightWord) : "");
}

std::string FormatFastestDraws(const FastestDraws& table) {
    std::string text = "# Brasswood: the ten fastest draws (draw ms, initials, date)\n";
    for (const FastestDraw& draw : table.Entries()) text += FormatFastestDraw(draw) + "\n";
    return text;
}

ParsedFastestDraws ParseFastestDraws(std::string_view text) {
    ParsedFastestDraws out;
    int number = 0;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view raw = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        // Comment and blank lines count too, so the numbers match the file's lines.
        ++number;
        const std::string_view line = Trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        FastestDraw draw;
        std::string note;
        const std::string why = ParseLine(line, draw, note);
        // A note does not reject the line; the "-0" entry still goes into the table below.
        if (!note.empty()) {
            if (out.notes.size() < kSkippedLinesNamed)
                out.notes.push_back("line " + std::to_string(number) + ": " + note);
            else
                ++out.moreNotes;
        }
        if (!why.empty()) {
            // Past kSkippedLinesNamed, lines are only counted, so a damaged file gives a short
            // list.
            if (out.skipped.size() < kSkippedLinesNamed)
                out.skipped.push_back("line " + std::to_string(number) + ": " + why);
            else
                ++out.moreSkipped;
            continue;
        }
        // Entries too slow to place are dropped without a message.
        out.table.Insert(std::move(draw));
    }
    return out;
}

}  // namespace bw
