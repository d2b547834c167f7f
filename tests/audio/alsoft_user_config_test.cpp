// The game's short mixing period against the user's own OpenAL Soft configuration: which files
// count, how they are read, and what the game applies on top.
#include "platform/openal/alsoft_user_config.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace bw {
namespace {

struct FilesCase {
    const char* name;
    std::map<std::string, std::string> env;
    std::string programDir;
    std::vector<std::string> files;
};

// The expectations fix the reading order: /etc/openal/alsoft.conf first, then each absolute entry
// of XDG_CONFIG_DIRS from last to first (default /etc/xdg), then HOME's .alsoftrc, then
// XDG_CONFIG_HOME (default HOME/.config), then the program folder. A trailing slash is not
// doubled: "/b/" gives "/b/alsoft.conf".
TEST(UserConfigFiles, AreTheFilesOpenAlSoftReadsBeforeOursInItsOrder) {
    const std::vector<FilesCase> cases = {
        {"home only",
         {{"HOME", "/home/ann"}},
         "/opt/game",
         {"/etc/openal/alsoft.conf", "/etc/xdg/alsoft.conf", "/home/ann/.alsoftrc",
          "/home/ann/.config/alsoft.conf", "/opt/game/alsoft.conf"}},
        {"XDG dirs read least important first, relative ones skipped",
         {{"HOME", "/home/ann/"}, {"XDG_CONFIG_DIRS", "/a:rel:/b/"}, {"XDG_CONFIG_HOME", "/c"}},
         "/",
         {"/etc/openal/alsoft.conf", "/b/alsoft.conf", "/a/alsoft.conf", "/home/ann/.alsoftrc",
          "/c/alsoft.conf", "/alsoft.conf"}},
        {"empty variables count as unset",
         {{"HOME", ""}, {"XDG_CONFIG_DIRS", ""}, {"XDG_CONFIG_HOME", ""}},
         "",
         {"/etc/openal/alsoft.conf", "/etc/xdg/alsoft.conf"}},
    };
    for (const FilesCase& c : cases) {
        // Returns nullptr for a name missing from the case's map, as getenv does for an unset
        // variable; the pointer stays valid because cases outlives the loop.
        auto getEnv = [&](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        // The case name labels a failing comparison, so a broken case is identified without a
        // debugger.
        EXPECT_EQ(UserConfigFiles(getEnv, c.programDir), c.files) << c.name;
    }
}

// Each case gives the file contents and the exact text the game must write over them.
struct KeysCase {
    const char* name;
    std::vector<std::string> texts;  // in the order OpenAL Soft reads them
    const char* applied;             // what the game puts in its own file
};

// The expectations set the parsing rules: keys count only under [general] or before any section,
// section and key names ignore case, quotes and trailing # comments are dropped, and an empty
// value unsets a key, even one an earlier file set. The game's text is "[general]" plus only the
// unset keys, or empty when both are set.
TEST(GamePeriodConfig, SetsOnlyThePeriodKeysTheUserLeavesUnset) {
    const std::string both = "[general]\nperiod_size = 256\nperiods = 3\n";
    const std::vector<KeysCase> cases = {
        {"no files", {}, "[general]\nperiod_size = 256\nperiods = 3\n"},
        {"files without period keys",
         {"[general]\nfrequency = 48000\n", "", "# a comment\n[alsa]\ndevice = hw\n"},
         "[general]\nperiod_size = 256\nperiods = 3\n"},
        {"the stock system file, every key commented out",
         {"[general]\n## period_size:\n#period_size = 1024\n#periods = 3\n"},
         "[general]\nperiod_size = 256\nperiods = 3\n"},
        {"~/.alsoftrc sets the period size",
         {"", "", "[general]\nperiod_size = 1024\n"},
         "[general]\nperiods = 3\n"},
        {"the system file sets the count",
         {"[general]\nperiods = 4\n", "", ""},
         "[general]\nperiod_size = 256\n"},
        {"both, from two files", {"periods=2\n", "[general]\nperiod_size=512 # mine\n"}, ""},
        {"keys before any section are general",
         {"period_size = 1024\n[pulse]\nperiods = 5\n"},
         "[general]\nperiods = 3\n"},
        {"sections and keys in any case", {"[General]\nPeriod_Size = 1024\nPERIODS = 2\n"}, ""},
        {"quoted values", {"[general]\nperiod_size = \"1024\"\nperiods = '2'\n"}, ""},
        {"keys of another section do not count",
         {"[alsa]\nperiod_size = 1024\nperiods = 2\n"},
         "[general]\nperiod_size = 256\nperiods = 3\n"},
        {"back to general after another section",
         {"[alsa]\nmmap = false\n[general]\nperiods = 2\n"},
         "[general]\nperiod_size = 256\n"},
        {"an empty value is no value",
         {"[general]\nperiod_size =\nperiods = \"\"\n"},
         "[general]\nperiod_size = 256\nperiods = 3\n"},
        {"a later file empties an earlier value",
         {"period_size = 1024\nperiods = 2\n", "[general]\nperiod_size =\n"},
         "[general]\nperiod_size = 256\n"},
        {"a malformed section line keeps the section",
         {"[general] junk\nperiods = 2\n"},
         "[general]\nperiod_size = 256\n"},
        {"windows line ends", {"[general]\r\nperiod_size = 1024\r\n"}, "[general]\nperiods = 3\n"},
    };
    // PeriodKeysIn folds the texts in reading order into the keys found, and GamePeriodConfig
    // fills in 256 and 3 only for the keys missing from that result.
    for (const KeysCase& c : cases) {
        EXPECT_EQ(GamePeriodConfig(PeriodKeysIn(c.texts), 256, 3), c.applied) << c.name;
    }
    // Default keys (nothing found) must give both lines, the same text as the "no files" case.
    EXPECT_EQ(GamePeriodConfig({}, 256, 3), both);
}

}  // namespace
}  // namespace bw
