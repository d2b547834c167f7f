// What the start-up plays on and says for a bwd.cfg: every line it cannot use is named with
// what is used instead; a file with no line read plays on the built-in settings.
#include "settings/settings_at_start.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "temp_folder.h"

namespace bw {
namespace {

const std::filesystem::path kCfg = "/games/brasswood/bwd.cfg";

// The shipped file's 20 values with some lines replaced (1-based line -> text), cut after
// `lines` lines.
std::string File(std::map<int, std::string> replaced = {}, int lines = 20) {
    const char* shipped[] = {"640", "480", "1",  "0",  "1",  "1",  "1",  "0",  "1",  "0",
                             "1",   "65",  "83", "75", "76", "49", "50", "53", "86", "27"};
    std::string text;
    for (int line = 1; line <= lines; ++line) {
        const auto found = replaced.find(line);
        text += " " + (found != replaced.end() ? found->second : shipped[line - 1]) + " \r\n";
    }
    return text;
}

struct StartCase {
    const char* name;
    std::optional<std::string> text;  // nullopt: no file
    // Expected settings afterwards.
    bool builtIn;
    std::int16_t exitKey, coinKey;
    float width, height;
    // What the messages must say, in order, one entry per message; each also names kCfg.
    std::vector<std::vector<std::string>> says;
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsForStart : public ::testing::TestWithParam<StartCase> {};

// Each row's text is written into a file that the start-up's reader reads.
TEST_P(SettingsForStart, NamesEachUnusableLineAndWhatIsUsedInstead) {
    const StartCase& c = GetParam();
    TempFolder temp;
    const std::filesystem::path file =
        c.text ? temp.File("bwd.cfg", *c.text) : temp.Path() / "bwd.cfg";
    const SettingsAtStart start = MakeSettingsForStart(ReadSettingsFile(file), kCfg);
    if (c.builtIn) {
        EXPECT_EQ(start.settings, BuiltInSettings());
    }
    EXPECT_EQ(start.settings.KeyExit, c.exitKey);
    EXPECT_EQ(start.settings.KeyCoinUp, c.coinKey);
    EXPECT_EQ(start.settings.ResWidth, c.width);
    EXPECT_EQ(start.settings.ResHeight, c.height);
    ASSERT_EQ(start.messages.size(), c.says.size()) << ::testing::PrintToString(start.messages);
    for (std::size_t m = 0; m < start.messages.size(); ++m) {
        const std::string& message = start.messages[m];
        EXPECT_NE(message.find(kCfg.string()), std::string::npos) << message;
        for (const char ch : message)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "one printable line: " << message;
        for (const std::string& part : c.says[m])
            EXPECT_NE(message.find(part), std::string::npos)
                << "\"" << part << "\" missing from: " << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsForStart,
    ::testing::Values(
        StartCase{"the shipped file", File(), false, 27, 53, 640, 480, {}},
        // No line read at all: the game can still be fed a coin and quit.
        StartCase{"no file",
                  std::nullopt,
                  true,
                  27,
                  53,
                  640,
                  480,
                  {{"cannot be read (No such file or directory)", "built into the game"}}},
        StartCase{"an empty file", "", true, 27, 53, 640, 480, {{"is empty", "built into"}}},
        StartCase{"blank lines only",
                  "\r\n\r\n \r\n",
                  true,
                  27,
                  53,
                  640,
                  480,
                  {{"no line that reads as a setting", "built into"}}},
        StartCase{"a binary file",
                  std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x02\x80", 20),
                  true,
                  27,
                  53,
                  640,
                  480,
                  {{"no line that reads as a setting", "built into"}}},
        // Key lines that hold no key: named one by one, quoted as they were.
        StartCase{"key lines that name nothing",
                  File({{12, "40000"}, {13, "65abc"}, {14, "nan"}, {15, "0x1002"}}),
                  false,
                  27,
                  53,
                  640,
                  480,
                  {{"line 12", "\"40000\"", "player 1 cock has no key"},
                   {"line 13", "\"65abc\"", "player 1 fire has no key"},
                   {"line 14", "\"nan\"", "player 2 cock has no key"},
                   {"line 15", "\"0x1002\"", "player 2 fire has no key"}}},
        StartCase{"a key code no key has",
                  File({{16, "300"}}),
                  false,
                  27,
                  53,
                  640,
                  480,
                  {{"line 16", "300 names no key", "start 1 has no key"}}},
        StartCase{"control characters are not echoed",
                  File({{20, "\x1b[31mred"}}),
                  false,
                  0,
                  53,
                  640,
                  480,
                  {{"line 20", "\"\\x1b[31mred\"", "exit has no key"},
                   {"line 20", "the exit has no key", "cannot be quit"}}},
        StartCase{"no exit and no coin key",
                  File({{18, "0"}, {20, "0"}}),
                  false,
                  0,
                  0,
                  640,
                  480,
                  {{"line 18", "the coin has no key"}, {"line 20", "the exit has no key"}}},
        // A file cut after line 12 repeats that line: all nine actions on one key.
        StartCase{"cut after line 12",
                  File({}, 12),
                  false,
                  65,
                  65,
                  640,
                  480,
                  {{"has 12 lines, not 20", "lines 13 to 20 repeat line 12", "\"65\""},
                   {"lines 12, 13, 14, 15, 16, 17, 18, 19 and 20", "key A (code 65) is bound to",
                    "pressed it acts as player 1 cock", "released as start 1",
                    "coin, view change and exit never act"}}},
        StartCase{"one key for start 1 and the coin",
                  File({{18, "49"}}),
                  false,
                  27,
                  49,
                  640,
                  480,
                  {{"lines 16 and 18", "key 1 (code 49) is bound to start 1 and coin",
                    "released it acts as start 1", "coin never acts"}}},
        StartCase{"one key pressed for one action and released for another",
                  File({{19, "53"}}),
                  false,
                  27,
                  53,
                  640,
                  480,
                  {{"lines 18 and 19", "key 5 (code 53) is bound to coin and view change",
                    "pressed it acts as view change, released as coin"}}},
        // Sizes are reported as the file held them.
        StartCase{"a width too large for the reader",
                  File({{1, "1e308"}}),
                  false,
                  27,
                  53,
                  640,
                  480,
                  {{"lines 1 and 2", "resolution \"1e308\" x 480", "\"1e308\" is above 16384",
                    "using 640 x 480"}}},
        StartCase{"a height that is not a number",
                  File({{2, "nan"}}),
                  false,
                  27,
                  53,
                  640,
                  480,
                  {{"lines 1 and 2", "resolution 640 x \"nan\"", "height \"nan\" is not a number",
                    "using 640 x 480"}}},
        StartCase{"a texture quality that is not a number",
                  File({{3, "high"}}),
                  false,
                  27,
                  53,
                  640,
                  480,
                  {{"line 3", "\"high\" is not a texture quality", "using 512 pixels"}}},
        // A quality the list does not hold: the reader's limit from it, named.
        StartCase{"a texture quality of 99",
                  File({{3, "99"}}),
                  false,
                  27,
                  53,
                  640,
                  480,
                  {{"line 3", "the texture quality 99 is not a texture quality",
                    "using 640 pixels (its 25600, held to the screen width) instead"}}},
        StartCase{"a texture quality of 3 on a large screen",
                  File({{1, "1024"}, {2, "768"}, {3, "3"}}),
                  false,
                  27,
                  53,
                  1024,
                  768,
                  {{"line 3", "the texture quality 3 is not", "using 1024 pixels instead"}}},
        StartCase{"a texture quality of -5",
                  File({{3, "-5"}}),
                  false,
                  27,
                  53,
                  640,
                  480,
                  {{"line 3", "the texture quality -5 is not a texture quality",
                    "its limit of -1024 pixels is below 1", "using 512 pixels (Medium) instead"}}},
        // A first line of 10 MB: named and cut, and the next lines are the next settings.
        StartCase{"a first line of 10 MB",
                  std::string(10 * 1024 * 1024, '7') + "\r\n" + File().substr(7) + " 99 \r\n",
                  false,
                  27,
                  53,
                  640,
                  480,
                  {{"line 1 is 10485760 bytes long", "its first 4096 bytes are read",
                    "the rest is skipped, and line 2 is read as the next setting"},
                   {"lines 1 and 2", "\"777777777777777777777777...\"", "using 640 x 480"}}},
        StartCase{"an option that is not 1 or 0",
                  File({{6, "maybe"}}),
                  false,
                  27,
                  53,
                  640,
                  480,
                  {{"line 6", "\"maybe\"", "sound effects are off"}}},
        StartCase{"a mouse button line",
                  File({{9, "left"}, {10, "12"}}),
                  false,
                  27,
                  53,
                  640,
                  480,
                  {{"line 9", "\"left\"", "player 1 fire takes Mouse Btn 1"},
                   {"line 10", "12 names no mouse button", "player 2 cock has no mouse button"}}}),
    [](const ::testing::TestParamInfo<StartCase>& row) {
        std::string name = row.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// The values built into the program are the shipped file's, field by field.
// Under free play no coin is needed: a coin without a key is no fault; the exit still is.
TEST(SettingsForStartUnderFreePlay, AskNoCoinKey) {
    const SettingsReading reading = ReadSettingsFromMemory(File({{18, "0"}, {20, "0"}}));
    for (const bool freePlay : {false, true}) {
        const SettingsAtStart start = MakeSettingsForStart(reading, kCfg, freePlay);
        std::string said;
        for (const std::string& message : start.messages) said += message + "\n";
        EXPECT_EQ(said.find("the coin has no key") != std::string::npos, !freePlay) << said;
        EXPECT_NE(said.find("the exit has no key"), std::string::npos) << said;
    }
}

TEST(BuiltInSettings, AreTheShippedFilesTwentyValues) {
    std::ifstream in(std::filesystem::path(BW_GAME_DATA) / "bwd.cfg", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    const SettingsReading shipped = ReadSettingsFromMemory(text.str());
    EXPECT_EQ(shipped.lineCount, 20);
    EXPECT_EQ(shipped.settings, BuiltInSettings());
}

// The file as the start-up reads it: a missing or unreadable one keeps its reason, and the
// reader's record stays the zero record (its own rule).
TEST(SettingsFileRead, AFileThatCannotBeReadIsReadAsMissingWithItsReason) {
    TempFolder temp;
    const struct {
        const char* name;
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {"no file", temp.Path() / "bwd.cfg", "No such file or directory"},
        {"a folder", temp.Folder("folder.cfg"), "Is a directory"},
        // Opened without waiting for a writer that never comes.
        {"a FIFO", temp.Fifo("fifo.cfg"), "it is a FIFO, not a plain file"},
    };
    for (const auto& c : cases) {
        const SettingsReading reading = ReadSettingsFile(c.path);
        EXPECT_EQ(reading.fileProblem, c.reason) << c.name;
        EXPECT_EQ(reading.settings, GameSettings{}) << c.name;
        EXPECT_EQ(reading.lineCount, 0) << c.name;
    }
    const SettingsReading read = ReadSettingsFile(temp.File("bwd.cfg", File({}, 20)));
    EXPECT_TRUE(read.fileProblem.empty());
    EXPECT_EQ(read.settings, BuiltInSettings());
}

}  // namespace
}  // namespace bw
