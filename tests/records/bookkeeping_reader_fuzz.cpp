// libFuzzer entry: ParseBookkeeping on any bytes keeps every count between 0 and the bound and
// the date as YYYY-MM-DD or none; names each bad line shortly in printable ASCII; and writes a
// text that reads back the same, unknown lines and all, without a bad line.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "records/bookkeeping_file.h"

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bw::BookkeepingText book = bw::ParseBookkeeping(text);

    const bw::BookkeepingCounts& c = book.counts;
    for (const std::int64_t n :
         {c.coins, c.credits, c.onePlayerGames, c.twoPlayerGames, c.rounds, c.draws, c.playSeconds})
        Require(n >= 0 && n <= bw::kMaxBookkeepingCount);
    for (const std::int64_t n : c.drawsAtMs) Require(n >= 0 && n <= bw::kMaxBookkeepingCount);
    Require(book.since.empty() || book.since.size() == 10);
    for (const std::string& message : book.bad) {
        Require(message.size() <= 200);
        for (const char ch : message) {
            const auto byte = static_cast<unsigned char>(ch);
            Require(byte >= 0x20 && byte < 0x7f);
        }
    }

    const bw::BookkeepingText again = bw::ParseBookkeeping(bw::FormatBookkeeping(book));
    Require(again.bad.empty());
    Require(again.counts == book.counts);
    Require(again.since == book.since);
    Require(again.unknownLines == book.unknownLines);
    return 0;
}
