/*
 * Reads and writes the "name = value" text of options.ini through one table, kOptions, that gives
 * each option a name, a read function, a write function and a note. ParseOptions splits the text
 * into lines, then each line into name and value, and applies the matching rule. Each value that
 * does not read gets the option's default and a note. UpdateOptionsText walks the same lines,
 * keeps each one whose value already reads as the wanted value, and rewrites only the value part
 * of the others. It then appends the unnamed options that differ from their defaults.
 * NewOptionsText writes every option in table order.
 */
#include "settings/options_text.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "core/input_names.h"
#include "core/plain_text.h"
#include "core/quoted_text.h"

namespace bw {
namespace {

// A whole decimal number, nothing else.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    // from_chars takes an optional '-' but no '+' or blanks, and reports overflow as an error. So
    // "12" gives 12, while "12a", "+3" and "99999999999" give nullopt.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One option: its name, what it takes (for messages), the note above it in a new file, and
// how its value is read into and written from the options.
struct OptionRule {
    std::string_view name;
    std::string_view takes;
    std::string_view note;
    // The read functions leave options unchanged when they return false, so a caller can retry
    // with another value.
    bool (*read)(std::string_view value, GameOptions& options);  // false: not a value it takes
    std::string (*write)(const GameOptions& options);
};

// Min and Max are inclusive: with 0 and 100, "100" reads and "101" does not.
template <int GameOptions::*Field, int Min, int Max>
bool ReadNumber(std::string_view value, GameOptions& options) {
    const auto n = WholeNumber(value);
    if (!n || *n < Min || *n > Max) return false;
    options.*Field = *n;
    return true;
}

template <int GameOptions::*Field>
std::string WriteNumber(const GameOptions& options) {
    return std::to_string(options.*Field);
}

template <bool GameOptions::*Field>
bool ReadSwitch(std::string_view value, GameOptions& options) {
    // The comparison ignores case, so "YES", "On" and "0" all read, while "y" or "enable" do not.
    const std::string word = LowerAscii(value);
    for (const bool on : {true, false}) {
        const auto words =
            on ? std::array{"on", "yes", "true", "1"} : std::array{"off", "no", "false", "0"};
        for (const char* w : words) {
            if (word != w) continue;
            options.*Field = on;
            return true;
        }
    }
    return false;
}

template <bool GameOptions::*Field>
std::string WriteSwitch(const GameOptions& options) {
    return options.*Field ? "on" : "off";
}

// The input's name as the settings dialog shows it, or a code as a key line of bwd.cfg holds it.
// A name comes first: "5" is the 5 key, not code 5.
bool ReadInput(std::string_view value, GameOptions& options) {
    // Trying the name first means "5" is taken as the 5 key. A bare number counts only when
    // IsKnownInputCode accepts it, so "113" reads but an unused code does not.
    std::optional<int> code = InputCodeFromName(value);
    if (!code) {
        code = WholeNumber(value);
        if (code && !IsKnownInputCode(*code)) code.reset();
    }
    if (!code) return false;
    options.serviceInput = static_cast<std::int16_t>(*code);
    return true;
}

std::string WriteInput(const GameOptions& options) {
    return InputName(options.serviceInput);
}

// "off" (no backbox) or a monitor's number.
bool ReadBackboxDisplay(std::string_view value, GameOptions& options) {
    const std::string word = LowerAscii(value);
    // The three words all give kNoBackbox. Any negative field value writes back as "off".
    if (word == "off" || word == "no" || word == "none") {
        options.backboxDisplay = kNoBackbox;
        return true;
    }
    const auto n = WholeNumber(value);
    if (!n || *n < 0 || *n > kBackboxDisplayMax) return false;
    options.backboxDisplay = *n;
    return true;
}

std::string WriteBackboxDisplay(const GameOptions& options) {
    return options.backboxDisplay < 0 ? "off" : std::to_string(options.backboxDisplay);
}

bool ReadRotation(std::string_view value, GameOptions& options) {
    const auto n = WholeNumber(value);
    // Only the four right angles read. For example, "45" and "-90" are refused and fall back to
    // the default.
    if (!n || (*n != 0 && *n != 90 && *n != 180 && *n != 270)) return false;
    options.backboxRotation = *n;
    return true;
}

constexpr std::string_view kPercent = "a whole number from 0 to 100";
constexpr std::string_view kSwitch = "on or off (yes / no, true / false, 1 / 0)";

// Table order is the order of the lines in a new file and of the options appended to an edited
// one. A note starting with "\n" puts a blank line before its group, and an empty note writes the
// line bare, as for backbox_rotation under backbox_display's note.
const std::array<OptionRule, 11> kOptions = {{
    {"volume_music", kPercent, "", ReadNumber<&GameOptions::volumeMusic, kVolumeMin, kVolumeMax>,
     WriteNumber<&GameOptions::volumeMusic>},
    {"volume_announcer", kPercent, "",
     ReadNumber<&GameOptions::volumeAnnouncer, kVolumeMin, kVolumeMax>,
     WriteNumber<&GameOptions::volumeAnnouncer>},
    {"volume_effects", kPercent, "",
     ReadNumber<&GameOptions::volumeEffects, kVolumeMin, kVolumeMax>,
     WriteNumber<&GameOptions::volumeEffects>},
    {"free_play", kSwitch, "\n# on: a game starts without a credit.\n",
     ReadSwitch<&GameOptions::freePlay>, WriteSwitch<&GameOptions::freePlay>},
    {"coins_per_credit", "a whole number from 1 to 9", "# Coins that make one credit, 1 to 9.\n",
     ReadNumber<&GameOptions::coinsPerCredit, kCoinsPerCreditMin, kCoinsPerCreditMax>,
     WriteNumber<&GameOptions::coinsPerCredit>},
    {"attract_sounds", kSwitch,
     "\n# on: the announcer's intro is heard while the cabinet waits for players.\n",
     ReadSwitch<&GameOptions::attractSounds>, WriteSwitch<&GameOptions::attractSounds>},
    {"visual_bell", kSwitch,
     "# on: the bell is also shown on the screen, and draws count from its flash.\n",
     ReadSwitch<&GameOptions::visualBell>, WriteSwitch<&GameOptions::visualBell>},
    {"captions", kSwitch, "# on: the announcer's calls are also written on the screen.\n",
     ReadSwitch<&GameOptions::captions>, WriteSwitch<&GameOptions::captions>},
    {"service_input", "a key or controller input as the settings dialog names it",
     "\n# The key or controller input that opens the operator's menu, named as the settings\n"
     "# dialog shows it (\"F2\", \"Pad 1 Button 9\") or as a key line of bwd.cfg holds it "
     "(113).\n",
     ReadInput, WriteInput},
    {"backbox_display", "off or a monitor's number from 0 to 15",
     "\n# The backbox screen: off, or the monitor (0 is the first) that shows the cabinet's\n"
     "# backbox, and its picture turned clockwise by 0, 90, 180 or 270 degrees.\n",
     ReadBackboxDisplay, WriteBackboxDisplay},
    {"backbox_rotation", "0, 90, 180 or 270", "", ReadRotation,
     WriteNumber<&GameOptions::backboxRotation>},
}};

const OptionRule* FindOption(std::string_view name) {
    // Rule names are all lower case, so lowering the name makes the lookup ignore case:
    // "Free_Play" finds free_play.
    const std::string lower = LowerAscii(name);
    for (const OptionRule& rule : kOptions)
        if (rule.name == lower) return &rule;
    return nullptr;
}

// One line of the text: what it holds and how it ended ("\r\n", "\n", "\r" or "" for the last).
struct Line {
    std::string_view content, ending;
};

// "\r\n" counts as one ending, and a lone "\r" or "\n" ends a line too. For example, "a\r\nb\nc"
// gives ("a", "\r\n"), ("b", "\n") and ("c", ""). A text ending in a newline gets no empty last
// line, and an empty text gives no lines.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        const std::size_t endLength =
            text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        lines.push_back({text.substr(start, i - start), text.substr(i, endLength)});
        // This skips the "\n" of a "\r\n" pair, so the pair is not taken as a second, empty line.
        i += endLength - 1;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back({text.substr(start), {}});
    return lines;
}

// A "name = value" line split up; nullopt for a note, a [section], a blank line, or a line
// without "=" (noValue is then set).
struct Setting {
    std::string_view name, value;
    std::size_t valueStart = 0;  // where the value's text starts in the line
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::optional<Setting> SplitSetting(std::string_view content, bool firstLine, bool& noValue) {
    noValue = false;
    std::size_t skip = 0;
    // A UTF-8 byte order mark is skipped only on the first line. On a later line those bytes stay
    // part of the name.
    if (firstLine && content.starts_with(kByteOrderMark)) skip = kByteOrderMark.size();
    const std::string_view body = TrimBlanks(content.substr(skip));
    if (body.empty() || body.front() == '#' || body.front() == ';' || body.front() == '[')
        return std::nullopt;
    // The search runs in content, not body, so equals, and valueStart below, are positions in the
    // untrimmed line that UpdateOptionsText can cut at. A line like "= 5" gives an empty name,
    // which finds no option.
    const std::size_t equals = content.find('=', skip);
    if (equals == std::string_view::npos) {
        noValue = true;
        return std::nullopt;
    }
    Setting setting;
    setting.name = TrimBlanks(content.substr(skip, equals - skip));
    // valueStart lies past the blanks after '='. A rewrite keeps everything before it, so
    // "volume_music  =  80" becomes "volume_music  =  " plus the new value.
    setting.valueStart = equals + 1;
    while (setting.valueStart < content.size() &&
           (content[setting.valueStart] == ' ' || content[setting.valueStart] == '\t'))
        ++setting.valueStart;
    setting.value = TrimBlanks(content.substr(setting.valueStart));
    return setting;
}

// Text from the file as a message shows it: quoted, shortened, nothing raw (quoted_text.h).
std::string Quoted(std::string_view text) {
    // Every quoted piece of file text in a note is capped at kQuotedOptionChars.
    return QuotedText(text, kQuotedOptionChars);
}

}  // namespace

ParsedOptions ParseOptions(std::string_view text) {
    ParsedOptions parsed;
    const std::vector<Line> lines = SplitLines(text);
    // defaults supplies the fallback for a bad value.
    const GameOptions defaults;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        bool noValue = false;
        const auto setting = SplitSetting(lines[i].content, i == 0, noValue);
        if (noValue) {
            parsed.notes.push_back({number, Quoted(TrimBlanks(lines[i].content)) +
                                                " is no \"name = value\" line; it is passed over"});
            continue;
        }
        if (!setting) continue;
        const OptionRule* rule = FindOption(setting->name);
        if (rule == nullptr) {
            parsed.notes.push_back({number, "no option is called " + Quoted(setting->name) +
                                                "; the line is passed over and kept"});
            continue;
        }
        // A later line for the same name overwrites an earlier one. A bad value also resets the
        // field to its default, even if an earlier line had set it.
        if (rule->read(setting->value, parsed.options)) continue;
        // The default is written out as text and read back through the same rule, since the parser
        // does not know which field the rule sets. The same text names the fallback in the note.
        const std::string fallback = rule->write(defaults);
        rule->read(fallback, parsed.options);
        parsed.notes.push_back({number, std::string(rule->name) + " = " + Quoted(setting->value) +
                                            " is not " + std::string(rule->takes) + "; " +
                                            fallback + " is used"});
    }
    return parsed;
}

std::string UpdateOptionsText(std::string_view text, const GameOptions& options) {
    const std::vector<Line> lines = SplitLines(text);
    // named records which options appear in the text, so that only the missing ones are appended
    // at the end.
    std::array<bool, kOptions.size()> named{};
    std::string out;
    out.reserve(text.size() + 64);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        bool noValue = false;
        const auto setting = SplitSetting(line.content, i == 0, noValue);
        const OptionRule* rule = setting ? FindOption(setting->name) : nullptr;
        if (rule == nullptr) {
            out.append(line.content).append(line.ending);
            continue;
        }
        // The rule's index comes from its position in kOptions, since FindOption returns a pointer
        // into that array.
        named[static_cast<std::size_t>(rule - kOptions.data())] = true;
        // A value that reads as the one to write stays as the person wrote it ("yes", "f2").
        GameOptions asWritten = options;
        // The line's value is read into a copy and written back out. If it writes the same as the
        // wanted value, the line is kept: with freePlay on, "free_play = yes" stays, while
        // "free_play = no" or an unreadable value becomes "free_play = on".
        const std::string wanted = rule->write(options);
        if (rule->read(setting->value, asWritten) && rule->write(asWritten) == wanted) {
            out.append(line.content).append(line.ending);
            continue;
        }
        // Anything after the value on the line is replaced along with it. Each line naming the
        // option is rewritten, so duplicates all get the new value.
        out.append(line.content.substr(0, setting->valueStart)).append(wanted).append(line.ending);
    }
    const GameOptions defaults;
    std::string_view ending = "\n";
    // Appended lines copy the first line's ending, so a "\r\n" file stays "\r\n". An empty text,
    // or a one-line text without an ending, uses "\n".
    if (!lines.empty() && !lines.front().ending.empty()) ending = lines.front().ending;
    bool ended = lines.empty() || !lines.back().ending.empty();
    for (std::size_t k = 0; k < kOptions.size(); ++k) {
        const OptionRule& rule = kOptions[k];
        const std::string value = rule.write(options);
        if (named[k] || value == rule.write(defaults)) continue;
        // If the last line had no ending, one is added before the first appended option so the two
        // do not run together.
        if (!ended) out.append(ending);
        ended = true;
        out.append(rule.name).append(" = ").append(value).append(ending);
    }
    return out;
}

std::string NewOptionsText(const GameOptions& options) {
    std::string out =
        "# Brasswood's options: one \"name = value\" a line. A line starting with # or ; is a\n"
        "# note. Switches are on or off (yes / no, true / false and 1 / 0 read too). The game\n"
        "# reads this file at start; the settings dialog (brasswood -cfg) writes it again,\n"
        "# keeping the notes and any line it does not know.\n"
        "\n"
        "# Loudness of each group of sounds, 0 to 100 (per cent of full). The switches of\n"
        "# bwd.cfg still turn a group off.\n";
    // Each rule's note goes directly above its line, after a fixed header. The notes carry their
    // own leading blank lines.
    for (const OptionRule& rule : kOptions)
        out.append(rule.note)
            .append(rule.name)
            .append(" = ")
            .append(rule.write(options))
            .append("\n");
    return out;
}

}  // namespace bw
