#include "app/command_line.h"

#include <gtest/gtest.h>

#include <regex>

namespace bw {
namespace {

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    bool help, version, window;
    int display;
    // Each warning must contain this text, in order; empty: no warning at all.
    std::vector<std::string> warningsNaming;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class ParseSwitches : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSwitches, SetsTheRunAndNamesWhatItIgnores) {
    const ParseCase& c = GetParam();
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.window, c.window);
    EXPECT_EQ(line.display, c.display);
    ASSERT_EQ(line.warnings.size(), c.warningsNaming.size());
    for (std::size_t i = 0; i < line.warnings.size(); ++i) {
        EXPECT_NE(line.warnings[i].find(c.warningsNaming[i]), std::string::npos)
            << line.warnings[i];
        EXPECT_EQ(line.warnings[i].find('\n'), std::string::npos) << "one line each";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseSwitches,
    ::testing::Values(
        ParseCase{"Nothing", {}, false, false, false, -1, {}},
        ParseCase{"Help", {"--help"}, true, false, false, -1, {}},
        ParseCase{"Version", {"--version"}, false, true, false, -1, {}},
        ParseCase{"Window", {"--window"}, false, false, true, -1, {}},
        ParseCase{"DisplayThenNumber", {"--display", "1"}, false, false, false, 1, {}},
        ParseCase{"DisplayZero", {"--display", "0"}, false, false, false, 0, {}},
        ParseCase{"DisplayEquals", {"--display=2"}, false, false, false, 2, {}},
        ParseCase{"WindowAndDisplay", {"--display", "1", "--window"}, false, false, true, 1, {}},
        ParseCase{
            "LaterDisplayWins", {"--display", "1", "--display=3"}, false, false, false, 3, {}},
        ParseCase{"NegativeDisplay", {"--display", "-1"}, false, false, false, -1, {"\"-1\""}},
        ParseCase{"WordDisplay", {"--display", "two"}, false, false, false, -1, {"\"two\""}},
        ParseCase{"TrailingJunk", {"--display=1x"}, false, false, false, -1, {"\"1x\""}},
        ParseCase{"PlusSign", {"--display", "+1"}, false, false, false, -1, {"\"+1\""}},
        ParseCase{
            "TooBig", {"--display", "99999999999"}, false, false, false, -1, {"\"99999999999\""}},
        ParseCase{"EmptyEquals", {"--display="}, false, false, false, -1, {"--display"}},
        ParseCase{"BadNumberDropsEarlierOne",
                  {"--display", "1", "--display", "x"},
                  false,
                  false,
                  false,
                  -1,
                  {"\"x\""}},
        ParseCase{"DisplayWithoutNumber", {"--display"}, false, false, false, -1, {"--display"}},
        // The next switch is not eaten as the number.
        ParseCase{"DisplayBeforeSwitch",
                  {"--display", "--window"},
                  false,
                  false,
                  true,
                  -1,
                  {"--display"}},
        ParseCase{"UnknownSwitch", {"--fullscreen"}, false, false, false, -1, {"\"--fullscreen\""}},
        ParseCase{"UnknownWordKeepsKnown",
                  {"--window", "foo", "--bar"},
                  false,
                  false,
                  true,
                  -1,
                  {"\"foo\"", "\"--bar\""}},
        // Only the whole line "-cfg" opens the dialog; in company it is an unknown switch.
        ParseCase{"CfgInCompany", {"-cfg", "--window"}, false, false, true, -1, {"\"-cfg\""}},
        // Switches are spelled exactly, as on any Linux program.
        ParseCase{"UpperCaseSwitch", {"--WINDOW"}, false, false, false, -1, {"\"--WINDOW\""}},
        ParseCase{"SingleDashHelp", {"-help"}, false, false, false, -1, {"\"-help\""}}),
    [](const ::testing::TestParamInfo<ParseCase>& row) { return std::string(row.param.name); });

TEST(CommandLineText, HelpNamesEverySwitchAndTheSettingsFolder) {
    const std::string help = HelpText();
    for (const char* word :
         {"--window", "--display N", "-cfg", "--help", "--version", "Alt+Enter", ".config"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLineText, VersionIsTheProgramAndAThreePartNumber) {
    EXPECT_TRUE(std::regex_match(VersionText(), std::regex(R"(brasswood \d+\.\d+\.\d+)")))
        << VersionText();
}

}  // namespace
}  // namespace bw
