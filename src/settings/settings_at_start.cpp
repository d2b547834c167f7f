/*
 * Turns a SettingsReading of bwd.cfg into the settings the game starts with, plus one message for
 * each thing the player should know. An unreadable file, or one where no line reads, gives
 * BuiltInSettings and a single message. Otherwise the read settings are kept, and messages cover
 * over-long lines, a file shorter than 20 lines, unusable sizes, unread options, buttons and keys,
 * unknown input codes, and codes shared by several actions. ForgetUnknownInputs runs before
 * WarnAboutKeys, so the missing-key and shared-code checks see codes that are already zeroed.
 */
#include "settings/settings_at_start.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "core/controller_input.h"
#include "core/input_names.h"
#include "core/quoted_text.h"
#include "settings/known_inputs.h"
#include "settings/usable_settings.h"

namespace bw {
namespace {

// Line numbers are counted from 1, and reading.used and reading.text are indexed by line minus
// one.
constexpr int kFirstButtonLine = 8, kFirstKeyLine = 12;

struct Named {
    int line;
    const char* name;
};

// Lines 4 to 7, and what "off" reads like for each.
constexpr std::array<Named, 4> kOptions = {{
    {4, "anti-aliasing is"},
    {5, "the announcers are"},
    {6, "sound effects are"},
    {7, "music is"},
}};

// Lines 8 to 11 and 12 to 20, in file order.
constexpr std::array<const char*, 4> kButtonActions = {"player 1 cock", "player 1 fire",
                                                       "player 2 cock", "player 2 fire"};
constexpr std::array<const char*, 9> kKeyActions = {
    "player 1 cock", "player 1 fire", "player 2 cock", "player 2 fire", "start 1",
    "start 2",       "coin",          "view change",   "exit"};

// The order in which the match tries the actions of a pressed key and of a released one
// (indices into kKeyActions): of several actions on one code only the first acts.
constexpr std::array<int, 5> kPressOrder = {0, 2, 1, 3, 7};
// Coin is index 6 and exit is 8. Starts, coin and exit act on release; cock, fire and view change
// act on press.
constexpr std::array<int, 4> kReleaseOrder = {4, 5, 6, 8};

// Pointers to s's key fields, in kKeyActions order, so an index serves for both.
std::array<const std::int16_t*, 9> KeyFields(const GameSettings& s) {
    return {&s.KeyP1Cock, &s.KeyP1Fire, &s.KeyP2Cock,     &s.KeyP2Fire, &s.KeyStart1,
            &s.KeyStart2, &s.KeyCoinUp, &s.KeyViewChange, &s.KeyExit};
}

// "a", "a and b", "a, b and c".
template <typename Items, typename Text>
std::string Listed(const Items& items, Text text) {
    // Each item is turned into text by the given function before joining.
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
        out += text(items[i]);
    }
    return out;
}

// "line 9", or "line 9 (line 5 repeated)" past the end of a short file.
std::string LineLabel(const std::string& file, int line, int lineCount) {
    std::string label = file + " line " + std::to_string(line);
    if (line > lineCount) label += " (line " + std::to_string(lineCount) + " repeated)";
    return label;
}

std::string BuiltInMessage(const SettingsReading& reading, const std::string& file) {
    // The reasons are checked in order, with a read failure first. A file with lines but none
    // readable is asked about, since it may not be a settings file at all.
    std::string why;
    if (!reading.fileProblem.empty())
        why = "cannot be read (" + reading.fileProblem + ")";
    else if (reading.lineCount == 0)
        why = "is empty";
    else
        why = "holds no line that reads as a setting (is it a settings file?)";
    return file + " " + why +
           ": playing on the settings built into the game (640 x 480; coin 5, start 1 and 2, "
           "exit Escape); brasswood -cfg saves settings of your own";
}

void SayUnreadOptionsAndButtons(const SettingsReading& reading, const std::string& file,
                                GameSettings& s, std::vector<std::string>& messages) {
    const int count = reading.lineCount;
    for (const Named& option : kOptions) {
        const auto i = static_cast<std::size_t>(option.line - 1);
        // These messages only report what the reading left. No field of s is set here for the
        // option lines.
        if (reading.used[i]) continue;
        messages.push_back(LineLabel(file, option.line, count) + ": " +
                           QuotedText(reading.text[i]) + " is not 1, 0, true or false; " +
                           option.name + " off");
    }
    const std::array<std::int16_t*, 4> buttons = {&s.BtnP1Cock, &s.BtnP1Fire, &s.BtnP2Cock,
                                                  &s.BtnP2Fire};
    for (std::size_t b = 0; b < buttons.size(); ++b) {
        const int line = kFirstButtonLine + static_cast<int>(b);
        const auto i = static_cast<std::size_t>(line - 1);
        const std::string label = LineLabel(file, line, count);
        // An unread button line and a read but out-of-range number get different messages. -1 is
        // accepted as the dialog's "none".
        if (!reading.used[i]) {
            messages.push_back(label + ": " + QuotedText(reading.text[i]) +
                               " is not a mouse button number; " + kButtonActions[b] +
                               " takes Mouse Btn 1");
        } else if (*buttons[b] < -1 || *buttons[b] > 7) {
            // -1 is the dialog's "none"; the game reads buttons 0 to 7.
            messages.push_back(label + ": " + std::to_string(*buttons[b]) +
                               " names no mouse button; " + kButtonActions[b] +
                               " has no mouse button");
        }
    }
}

void SayUnreadKeys(const SettingsReading& reading, const std::string& file,
                   std::vector<std::string>& messages) {
    for (std::size_t k = 0; k < kKeyActions.size(); ++k) {
        const int line = kFirstKeyLine + static_cast<int>(k);
        const auto i = static_cast<std::size_t>(line - 1);
        // Only unread key lines are reported here. Codes that read but name no known input are
        // handled by ForgetUnknownInputs.
        if (reading.used[i]) continue;
        messages.push_back(LineLabel(file, line, reading.lineCount) + ": " +
                           QuotedText(reading.text[i]) + " names no key or controller input; " +
                           kKeyActions[k] + " has no key until one is defined (brasswood -cfg)");
    }
}

// The coin (when a start needs one) and the exit without a key, and codes bound to several
// actions.
void WarnAboutKeys(const GameSettings& s, const std::string& file, bool freePlay,
                   std::vector<std::string>& messages) {
    // In free play a start needs no coin, so a coin with no key is not reported.
    if (s.KeyCoinUp == 0 && !freePlay)
        messages.push_back(file +
                           " line 18: the coin has no key, so no coin can be fed from the "
                           "keyboard; define one with brasswood -cfg");
    if (s.KeyExit == 0)
        messages.push_back(file +
                           " line 20: the exit has no key, so the game cannot be quit from "
                           "the keyboard (close its window instead); define one with "
                           "brasswood -cfg");

    const auto keys = KeyFields(s);
    std::map<int, std::vector<int>> actionsOf;  // code -> indices into kKeyActions, in order
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (*keys[k] != 0) actionsOf[*keys[k]].push_back(static_cast<int>(k));
    for (const auto& entry : actionsOf) {
        const int code = entry.first;
        const std::vector<int>& actions = entry.second;  // named: lambdas below take it
        if (actions.size() < 2) continue;
        const auto holds = [&](int action) {
            return std::find(actions.begin(), actions.end(), action) != actions.end();
        };
        const auto first = [&](const auto& order) {
            for (int action : order)
                if (holds(action)) return action;
            return -1;
        };
        // For each code, the first matching action in kPressOrder acts on press and the first in
        // kReleaseOrder on release. A code bound to player 1 fire and coin reads "pressed it acts
        // as player 1 fire, released as coin". One bound to both cocks adds "player 2 cock never
        // acts".
        const int onPress = first(kPressOrder), onRelease = first(kReleaseOrder);
        std::vector<int> never;
        for (int action : actions)
            if (action != onPress && action != onRelease) never.push_back(action);
        const auto name = [](int action) { return std::string(kKeyActions[action]); };
        std::string acts;
        if (onPress >= 0) acts = "pressed it acts as " + name(onPress);
        if (onRelease >= 0)
            acts += (acts.empty() ? "released it acts as " : ", released as ") + name(onRelease);
        if (!never.empty())
            acts += "; " + Listed(never, name) + (never.size() == 1 ? " never acts" : " never act");
        messages.push_back(
            file + " lines " +
            Listed(actions, [](int action) { return std::to_string(kFirstKeyLine + action); }) +
            ": " + (code < kControllerCodeBase ? "key " : "") + InputName(code) + " (code " +
            std::to_string(code) + ") is bound to " + Listed(actions, name) + ": " + acts);
    }
}

}  // namespace

GameSettings BuiltInSettings() {
    GameSettings s;
    s.ResWidth = 640;
    s.ResHeight = 480;
    s.MaxTexSize = 512;  // Medium
    s.AntiAlias = false;
    s.AnnouncersOn = s.SoundFxOn = s.MusicOn = true;
    s.BtnP1Cock = 0;
    s.BtnP1Fire = 1;
    s.BtnP2Cock = 0;
    s.BtnP2Fire = 1;
    // Character constants stand for their codes, so 'A' is 65 and '5' is 53.
    s.KeyP1Cock = 'A';
    s.KeyP1Fire = 'S';
    s.KeyP2Cock = 'K';
    s.KeyP2Fire = 'L';
    s.KeyStart1 = '1';
    s.KeyStart2 = '2';
    s.KeyCoinUp = '5';
    s.KeyViewChange = 'V';
    s.KeyExit = 27;  // Escape
    return s;
}

SettingsAtStart MakeSettingsForStart(const SettingsReading& reading,
                                     const std::filesystem::path& file, bool freePlay) {
    const std::string name = file.string();
    const int count = reading.lineCount;
    bool anyLineRead = false;
    // Only lines that exist and fall within the 20 settings lines count as read.
    for (int i = 0; i < count && i < kSettingsLineCount; ++i)
        anyLineRead = anyLineRead || reading.used[static_cast<std::size_t>(i)];
    // An empty file also ends here, since no line is read. Past this point count is at least 1.
    if (!reading.fileProblem.empty() || !anyLineRead)
        return {BuiltInSettings(), {BuiltInMessage(reading, name)}};

    SettingsAtStart start{reading.settings, {}};
    GameSettings& s = start.settings;
    std::vector<std::string>& messages = start.messages;
    for (int line = 1; line <= count && line <= kSettingsLineCount; ++line) {
        const std::uint64_t bytes = reading.longLineBytes[static_cast<std::size_t>(line - 1)];
        // A byte count of 0 marks a line of normal length.
        if (bytes == 0) continue;
        const bool last = reading.cutShort && line == count;
        messages.push_back(
            LineLabel(name, line, count) + " is " + (last ? "at least " : "") +
            std::to_string(bytes) + " bytes long, far longer than a setting: its first " +
            std::to_string(kMostSettingsLineBytes) + " bytes are read, the rest " +
            (last                        ? "and the lines after it are skipped"
             : line < kSettingsLineCount ? "is skipped, and line " + std::to_string(line + 1) +
                                               " is read as the next setting"
                                         : "is skipped"));
    }
    if (count < kSettingsLineCount) {
        const std::string last = std::to_string(count);
        messages.push_back(name + " has " + last + (count == 1 ? " line" : " lines") +
                           ", not 20: " +
                           (count + 1 == kSettingsLineCount
                                ? "line 20 repeats"
                                : "lines " + std::to_string(count + 1) + " to 20 repeat") +
                           " line " + last + " (" +
                           QuotedText(reading.text[static_cast<std::size_t>(count - 1)]) + ")");
    }
    SizeLines sizeLines;
    if (!reading.used[0]) sizeLines.unreadWidth = reading.text[0];
    if (!reading.used[1]) sizeLines.unreadHeight = reading.text[1];
    // The quality is parsed only from a line that was read. An unread one is passed as text for
    // ReplaceUnusableSizes to report.
    if (!reading.used[2])
        sizeLines.unreadQuality = reading.text[2];
    else
        sizeLines.quality = ParseSettingsNumber(reading.text[2]);
    for (std::string& message : ReplaceUnusableSizes(s, file, sizeLines))
        messages.push_back(std::move(message));
    SayUnreadOptionsAndButtons(reading, name, s, messages);
    SayUnreadKeys(reading, name, messages);
    // Unknown codes are set to 0 before WarnAboutKeys. So a coin or exit line naming no input is
    // also reported as having no key, and is left out of the shared-code check.
    for (std::string& message : ForgetUnknownInputs(s, file))
        messages.push_back(std::move(message));
    WarnAboutKeys(s, name, freePlay, messages);
    return start;
}

}  // namespace bw
