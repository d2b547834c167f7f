/*
 * Reads and writes the bookkeeping text and does the arithmetic on its counts. ParseBookkeeping
 * turns lines into a BookkeepingText and collects messages about lines that do not read.
 * FormatBookkeeping writes that text back out. kFields ties each count's name to its member, so
 * parsing, formatting and Add all use one list. SaveBookkeeping reads the file again under the
 * lock, lets the caller change it, and returns what was written.
 */
#include "records/bookkeeping_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "core/plain_text.h"
#include "core/quoted_text.h"
#include "files/bounded_read.h"
#include "records/records_files.h"

namespace bw {
namespace {

constexpr std::string_view kHeader =
    "# Brasswood bookkeeping: what the cabinet counted since the date below. Every copy of the\n"
    "# game adds its own counts here. draw_ms_N = M: M draws took N ms (the readout's time);\n"
    "# draw_ms_1000_or_more: the draws of a second or longer.\n";
constexpr std::string_view kDrawPrefix = "draw_ms_";
constexpr std::string_view kSlowDraws = "draw_ms_1000_or_more";
// Lines of bytes that are not text named one by one; the rest are counted in one message.
constexpr int kNotTextLinesNamed = 5;

struct Field {
    std::string_view name;
    std::int64_t BookkeepingCounts::*count;
};
// A count added to this table is read, written and summed with no further change.
constexpr Field kFields[] = {
    {"coins", &BookkeepingCounts::coins},
    {"credits", &BookkeepingCounts::credits},
    {"one_player_games", &BookkeepingCounts::onePlayerGames},
    {"two_player_games", &BookkeepingCounts::twoPlayerGames},
    {"rounds", &BookkeepingCounts::rounds},
    {"draws", &BookkeepingCounts::draws},
    {"play_seconds", &BookkeepingCounts::playSeconds},
};

std::optional<std::int64_t> ReadCount(std::string_view text) {
    std::int64_t value = 0;
    // A leading digit is required, so "+5", "-5" and " 5" are refused. Trailing text such as
    // "12a", overflow, and values above kMaxBookkeepingCount also give none, while "007" reads as
    // 7.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value > kMaxBookkeepingCount)
        return {};
    return value;
}

bool IsDate(std::string_view text) {
    // Checks the shape only: four digits, a dash, two digits, a dash, two digits.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// The count a name stands for, or null.
std::int64_t* CountNamed(BookkeepingCounts& counts, std::string_view name) {
    for (const Field& field : kFields)
        if (name == field.name) return &(counts.*(field.count));
    // Only this name reaches the last slot; "draw_ms_1000" is no count name and is kept as an
    // unknown line.
    if (name == kSlowDraws) return &counts.drawsAtMs[kDrawCountedMs];
    if (name.starts_with(kDrawPrefix)) {
        const std::string_view ms = name.substr(kDrawPrefix.size());
        const auto n = ReadCount(ms);
        // "draw_ms_07" is no name the game writes: one spelling per count.
        if (n && *n < kDrawCountedMs && std::to_string(*n) == ms)
            return &counts.drawsAtMs[static_cast<std::size_t>(*n)];
    }
    return nullptr;
}

}  // namespace

void BookkeepingCounts::AddDraw(double drawMs) {
    // Rounded to the nearest whole millisecond, with negatives taken as 0: 182.5 becomes 183, and
    // 999.6 rounds to 1000, which goes to the slow slot.
    const double whole = std::round(std::max(0.0, drawMs));
    const auto at = whole >= kDrawCountedMs ? kDrawCountedMs : static_cast<int>(whole);
    ++drawsAtMs[static_cast<std::size_t>(at)];
    ++draws;
}

void BookkeepingCounts::Add(const BookkeepingCounts& more) {
    // kFields includes draws, so the draw total is summed here together with the per-millisecond
    // slots.
    for (const Field& field : kFields) this->*(field.count) += more.*(field.count);
    for (std::size_t i = 0; i < drawsAtMs.size(); ++i) drawsAtMs[i] += more.drawsAtMs[i];
}

std::optional<double> BookkeepingCounts::MedianDrawMs() const {
    std::int64_t total = 0;
    // The total comes from the slots, not from draws, so a file whose draws line disagrees still
    // gives a consistent median.
    for (const std::int64_t n : drawsAtMs) total += n;
    if (total == 0) return std::nullopt;
    // The draws at positions (total - 1) / 2 and total / 2, counted from 0 in time order.
    const auto msAt = [&](std::int64_t position) {
        std::size_t ms = 0;
        // Walks the running sum until it passes position. With one draw at 180, one at 190 and two
        // at 200 (total 4), positions 1 and 2 give 190 and 200, so the median is 195.
        for (std::int64_t before = 0; ms < drawsAtMs.size(); ++ms) {
            before += drawsAtMs[ms];
            if (before > position) break;
        }
        return static_cast<double>(ms);
    };
    return (msAt((total - 1) / 2) + msAt(total / 2)) / 2;
}

BookkeepingText ParseBookkeeping(std::string_view text) {
    BookkeepingText out;
    int lineNumber = 0;
    int notText = 0;  // lines of bytes that are not text
    while (!text.empty()) {
        // Without a final newline the last line runs to the end of the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNumber;
        const std::string_view line = TrimLine(raw);
        // Lines starting with "#" or ";" are comments and are neither read nor kept.
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        const std::size_t equals = line.find('=');
        // Names are lowercased, so "Coins = 3" reads as coins.
        const std::string name =
            LowerAscii(TrimLine(line.substr(0, std::min(equals, line.size()))));
        const std::string_view value = equals == std::string_view::npos
                                           ? std::string_view{}
                                           : TrimLine(line.substr(equals + 1));
        const std::string where = "line " + std::to_string(lineNumber) + ": " + name + " = ";
        // A bad date leaves since as it was, which is empty unless an earlier line set it.
        if (equals != std::string_view::npos && name == "since") {
            if (IsDate(value))
                out.since = value;
            else
                out.bad.push_back(where + QuotedText(value) +
                                  " is not a date (YYYY-MM-DD); today's date is used instead");
            continue;
        }
        std::int64_t* count =
            equals == std::string_view::npos ? nullptr : CountNamed(out.counts, name);
        if (count == nullptr && !IsTextLine(raw)) {
            // Not a person's line (a picture, a damaged disk): named, and not written back.
            if (++notText <= kNotTextLinesNamed)
                out.bad.push_back("line " + std::to_string(lineNumber) +
                                  ": bytes that are not text (" + QuotedText(line) +
                                  "); the line is passed over and left out of the next save");
            continue;
        }
        if (count == nullptr) {
            // Kept without the blanks at its end, which the next read would take off too.
            std::string_view kept = raw;
            while (!kept.empty() &&
                   (kept.back() == ' ' || kept.back() == '\t' || kept.back() == '\r'))
                kept.remove_suffix(1);
            out.unknownLines.emplace_back(kept);
            continue;
        }
        // A repeated name takes its last value, and a value that does not read sets the count to 0
        // even if an earlier line set it.
        if (const auto n = ReadCount(value)) {
            *count = *n;
        } else {
            *count = 0;
            out.bad.push_back(where + QuotedText(value) + " is not a count; 0 is used");
        }
    }
    if (notText > kNotTextLinesNamed)
        out.bad.push_back("and " + std::to_string(notText - kNotTextLinesNamed) +
                          " more lines of bytes that are not text, passed over and left out of "
                          "the next save too");
    return out;
}

std::string FormatBookkeeping(const BookkeepingText& book) {
    std::string text(kHeader);
    const auto line = [&](std::string_view name, const std::string& value) {
        text.append(name).append(" = ").append(value).append("\n");
    };
    // Every field in kFields is written even at 0, but a draw slot is written only when it holds
    // draws.
    if (!book.since.empty()) line("since", book.since);
    for (const Field& field : kFields) line(field.name, std::to_string(book.counts.*(field.count)));
    for (int ms = 0; ms < kDrawCountedMs; ++ms) {
        const std::int64_t n = book.counts.drawsAtMs[static_cast<std::size_t>(ms)];
        if (n > 0) line(std::string(kDrawPrefix) + std::to_string(ms), std::to_string(n));
    }
    if (const std::int64_t slow = book.counts.drawsAtMs[kDrawCountedMs]; slow > 0)
        line(kSlowDraws, std::to_string(slow));
    // Unknown lines follow the counts in the order they were read, whatever their place in the
    // file was.
    for (const std::string& unknown : book.unknownLines) text.append(unknown).append("\n");
    return text;
}

BookkeepingFile LoadBookkeeping(const std::filesystem::path& file) {
    BoundedRead read = ReadBoundedFile(file, kBookkeepingFileMaxBytes);
    BookkeepingFile out;
    // Any other outcome leaves the book empty and refused unset.
    if (read.outcome == BoundedRead::Outcome::Refused)
        out.refused = std::move(read.reason);
    else if (read.outcome == BoundedRead::Outcome::Read)
        out.book = ParseBookkeeping(read.text);
    return out;
}

BookkeepingSave SaveBookkeeping(const std::filesystem::path& file,
                                const std::function<void(BookkeepingText&)>& change) {
    BookkeepingText saved;
    const LockedSave save = SaveUnderLock(
        file, kRecordsLockName, [&](const std::filesystem::path& target) -> RemadeText {
            BookkeepingFile now = LoadBookkeeping(target);
            if (now.refused) return LockedSave{LockedSave::Outcome::Refused, *now.refused};
            // Messages from this read are dropped so they do not travel on in the saved text.
            now.book.bad.clear();
            change(now.book);
            saved = now.book;
            return FormatBookkeeping(now.book);
        });
    // A result that is not Saved carries an empty text, so callers never take it for the file's
    // contents.
    if (save.outcome != LockedSave::Outcome::Saved) saved = {};
    return {save.outcome, save.why, std::move(saved)};
}

}  // namespace bw
