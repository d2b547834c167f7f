/*
 * Wraps text in double quotes, escaping quote and backslash and writing other non-printable bytes
 * as lower-case \xNN.
 */
#include "core/quoted_text.h"

namespace bw {

std::string QuotedText(std::string_view text, std::size_t longest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The "..." appears only when text is longer than longest; a text of exactly longest bytes
        // ends the loop first.
        if (i == longest) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out + "\"";
}

}  // namespace bw
