#include "core/plain_text.h"

namespace bw {
namespace {

template <typename Blank>
std::string_view Trimmed(std::string_view text, Blank blank) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    return Trimmed(text, [](char c) { return c == ' ' || c == '\t'; });
}

std::string_view TrimLine(std::string_view text) {
    return Trimmed(text, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace bw
