#pragma once
// The small text steps every reader of a settings-like file takes: blanks off a word, a name in
// lower case. Only ASCII is touched: the files are ASCII, and a locale must change nothing.
#include <string>
#include <string_view>

namespace bw {

// Without spaces and tabs at either end.
std::string_view TrimBlanks(std::string_view text);
// Without spaces, tabs and carriage returns at either end: a line of a file written with
// Windows line ends.
std::string_view TrimLine(std::string_view text);
// A..Z made a..z; every other byte as it was.
std::string LowerAscii(std::string_view text);
// Whether a line (without its end) is text a person wrote: printable ASCII, tabs, carriage
// returns and well-formed UTF-8 (a note in another language); false for NUL and the other
// control bytes and for bytes no UTF-8 text holds (a picture, a program, a damaged disk).
bool IsTextLine(std::string_view line);

}  // namespace bw
