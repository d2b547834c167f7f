// libFuzzer entry: ParseFastestDraws on any bytes keeps at most ten valid entries, fastest
// first; names at most five skipped lines, each short and in printable ASCII whatever the file
// held; and writes a table that reads back the same without a skipped line.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "records/fastest_draws.h"

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

// "line N: " and a reason quoting at most three cut and escaped fields.
constexpr std::size_t kLongestMessage = 64 + 3 * (bw::kQuotedChars * 4 + 3);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bw::ParsedFastestDraws parsed = bw::ParseFastestDraws(text);

    const auto& entries = parsed.table.Entries();
    Require(entries.size() <= bw::kFastestDrawsKept);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Require(std::isfinite(entries[i].drawMs) && entries[i].drawMs >= 0);
        Require(bw::ValidInitials(entries[i].initials));
        Require(entries[i].date.size() == 10);
        if (i > 0) Require(entries[i - 1].drawMs <= entries[i].drawMs);
    }

    Require(parsed.skipped.size() <= bw::kSkippedLinesNamed);
    Require(parsed.moreSkipped == 0 || parsed.skipped.size() == bw::kSkippedLinesNamed);
    for (const std::string& message : parsed.skipped) {
        Require(message.size() <= kLongestMessage);
        for (const char c : message) {
            const auto byte = static_cast<unsigned char>(c);
            Require(byte >= 0x20 && byte < 0x7f);
        }
    }

    const bw::ParsedFastestDraws again =
        bw::ParseFastestDraws(bw::FormatFastestDraws(parsed.table));
    Require(again.skipped.empty() && again.moreSkipped == 0);
    Require(again.table.Entries() == entries);
    return 0;
}
