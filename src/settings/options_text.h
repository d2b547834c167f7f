#pragma once
// The text of "options.ini": plain "name = value" lines a person can edit.
//   - Names in any case; blanks around the name and the value are ignored.
//   - A line whose first character (after blanks) is # or ; is a note; [section] lines, blank
//     lines and names this game does not know are passed over. All of them are kept when the
//     file is written again, as is every value that did not change.
//   - A value that does not read is replaced by the option's default and named.
//   - A name given twice: the later line counts.
// Read from memory; options_file.h reads and writes the file.
#include <string>
#include <string_view>
#include <vector>

#include "settings/game_options.h"

namespace bw {

inline constexpr const char* kOptionsFileName = "options.ini";

// A line the reader could not use in full: a bad value (its default is used), an unknown name,
// or a line that is no "name = value".
// How much of a line's text a note quotes (anything but printable ASCII as \xNN).
inline constexpr std::size_t kQuotedOptionChars = 40;

struct OptionsNote {
    int line = 0;         // from 1
    std::string message;  // what was there and what the game does instead
};

struct ParsedOptions {
    GameOptions options;
    std::vector<OptionsNote> notes;  // in line order
};

ParsedOptions ParseOptions(std::string_view text);

// The text with options' values in it: every line as it is, except the value of a known option
// that now reads differently; options the text does not name are added at its end when they
// differ from their default. A text read back gives the options written.
std::string UpdateOptionsText(std::string_view text, const GameOptions& options);

// A new file: a note on each option, and its value.
std::string NewOptionsText(const GameOptions& options);

}  // namespace bw
