/*
 * Small ASCII-only text helpers: trimming with two blank sets through one template, lower-casing A
 * to Z, and a check that a line is printable ASCII or well-formed UTF-8. Nothing depends on the
 * locale.
 */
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

bool IsTextLine(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        // DEL (0x7f) and the other control bytes fall through and fail below as lead bytes.
        if (c == '\t' || c == '\r' || (c >= 0x20 && c < 0x7f)) continue;
        // A UTF-8 sequence: its lead byte says how many continuation bytes (0x80..0xBF) follow;
        // no overlong forms, no surrogates, nothing past U+10FFFF.
        std::size_t more = 0;
        unsigned char low = 0x80, high = 0xbf;  // the range of the first continuation byte
        // 0xc0 and 0xc1 are refused since they could only encode ASCII in two bytes.
        if (c >= 0xc2 && c <= 0xdf) {
            more = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            more = 2;
            // 0xe0 needs at least 0xa0 next to refuse overlong forms; 0xed stops at 0x9f to refuse
            // surrogates U+D800 to U+DFFF.
            if (c == 0xe0) low = 0xa0;
            if (c == 0xed) high = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3;
            // 0xf0 needs at least 0x90 to refuse overlong forms; 0xf4 stops at 0x8f so nothing
            // passes U+10FFFF.
            if (c == 0xf0) low = 0x90;
            if (c == 0xf4) high = 0x8f;
        } else {
            return false;
        }
        // A sequence cut off by the line end fails: "\xe2\x82" has one byte after its lead but
        // needs two.
        if (line.size() - i - 1 < more) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(line[i + k]);
            // Only the first continuation byte has a narrowed range; later ones take any of 0x80
            // to 0xbf.
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) return false;
        }
        i += more;
    }
    return true;
}

}  // namespace bw
