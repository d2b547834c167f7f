#pragma once
// Text from a file, quoted for a one-line message on a terminal: control characters and bytes
// that are not printable ASCII are written as \xNN (so nothing raw reaches the terminal), and
// a long text is cut short with "..." after it.
#include <cstddef>
#include <string>
#include <string_view>

namespace bw {

// "\"65abc\"", "\"\\x00\\xff garbage\"", "\"aaaa...\"" (at most `longest` characters of the
// text, each escape counting as one).
std::string QuotedText(std::string_view text, std::size_t longest = 24);

}  // namespace bw
