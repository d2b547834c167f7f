#include "app/command_line.h"

#include <gtest/gtest.h>

#include <regex>

#include "app/backbox_display.h"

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
        // The program puts its name before each line, once.
        EXPECT_FALSE(line.warnings[i].starts_with("brasswood")) << line.warnings[i];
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
        // With -cfg the game's switches do not apply: named, and left out.
        ParseCase{"CfgInCompany",
                  {"-cfg", "--window"},
                  false,
                  false,
                  false,
                  -1,
                  {"--window does not apply to the settings dialog"}},
        // Switches are spelled exactly, as on any Linux program.
        ParseCase{"UpperCaseSwitch", {"--WINDOW"}, false, false, false, -1, {"\"--WINDOW\""}},
        ParseCase{"SingleDashHelp", {"-help"}, false, false, false, -1, {"\"-help\""}}),
    [](const ::testing::TestParamInfo<ParseCase>& row) { return std::string(row.param.name); });

// "-cfg" in any case opens the settings dialog; the game's switches given with it are named in
// one line as not applying to it, and anything else as ever.
struct DialogCase {
    std::vector<std::string> arguments;
    bool dialog;
    std::vector<std::string> warningsNaming;  // as ParseCase's
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    for (const auto& argument : c.arguments) *out << '"' << argument << "\" ";
}

class DialogSwitch : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogSwitch, OpensTheDialogAndNamesWhatDoesNotApply) {
    const DialogCase& c = GetParam();
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.settingsDialog, c.dialog);
    if (c.dialog) {
        EXPECT_FALSE(line.window);
        EXPECT_EQ(line.display, -1);
    }
    ASSERT_EQ(line.warnings.size(), c.warningsNaming.size())
        << ::testing::PrintToString(line.warnings);
    for (std::size_t i = 0; i < line.warnings.size(); ++i)
        EXPECT_NE(line.warnings[i].find(c.warningsNaming[i]), std::string::npos)
            << line.warnings[i];
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialogSwitch,
    ::testing::Values(
        DialogCase{{"-cfg"}, true, {}}, DialogCase{{"-CFG"}, true, {}},
        DialogCase{{"-Cfg"}, true, {}}, DialogCase{{}, false, {}},
        DialogCase{{"-cfg", "--window"}, true, {"--window does not apply to the settings dialog"}},
        DialogCase{{"--display", "1", "-cfg"},
                   true,
                   {"--display 1 does not apply to the settings dialog"}},
        DialogCase{{"--window", "-cfg", "--display=7"},
                   true,
                   {"--window and --display=7 do not apply to the settings dialog"}},
        // -cfg after --display is the switch, not the monitor's number.
        DialogCase{{"--display", "-cfg"}, true, {"--display does not apply"}},
        DialogCase{{"-cfg", "x"}, true, {"unknown switch \"x\""}},
        DialogCase{{"-cfg "}, false, {"unknown switch \"-cfg \""}},
        DialogCase{{" -cfg"}, false, {"unknown switch \" -cfg\""}},
        DialogCase{{"cfg"}, false, {"unknown switch \"cfg\""}}));

// --display past the last monitor: said, and the first one used.
TEST(DisplaySwitch, PastTheLastMonitorTheFirstIsUsed) {
    const struct {
        int asked, monitors, used;
        const char* says;  // "" nothing
    } cases[] = {
        {-1, 1, -1, ""},
        {0, 1, 0, ""},
        {1, 2, 1, ""},
        {1, 1, 0,
         "there is no monitor 1 (--display 1): this system has one, monitor 0; using "
         "monitor 0"},
        {99, 3, 0, "there is no monitor 99 (--display 99): this system has 3, 0 to 2"},
        {5, 0, 5, ""},  // the system cannot tell: left to the window system
    };
    for (const auto& c : cases) {
        int display = c.asked;
        const std::optional<std::string> message = KeepDisplayOnAMonitor(display, c.monitors);
        EXPECT_EQ(display, c.used) << c.asked << " of " << c.monitors;
        if (*c.says) {
            ASSERT_TRUE(message.has_value()) << c.asked;
            EXPECT_NE(message->find(c.says), std::string::npos) << *message;
        } else {
            EXPECT_FALSE(message.has_value()) << *message;
        }
    }
}

// --gl es or --gl core: that kind of OpenGL context alone, for the game and the dialog alike;
// anything else is named, and the game chooses as without it.
TEST(GlSwitch, ChoosesOneKindOfContext) {
    struct Case {
        std::vector<std::string> arguments;
        GlApiChoice gl;
        const char* warning;  // "" for none
    };
    const Case cases[] = {
        {{}, GlApiChoice::Either, ""},
        {{"--gl", "es"}, GlApiChoice::Es, ""},
        {{"--gl=core"}, GlApiChoice::DesktopCore, ""},
        {{"-cfg", "--gl", "es"}, GlApiChoice::Es, ""},
        {{"--gl", "es", "--gl", "core"}, GlApiChoice::DesktopCore, ""},
        {{"--gl", "ES"}, GlApiChoice::Either, "--gl wants es or core, not \"ES\""},
        {{"--gl=gles"}, GlApiChoice::Either, "--gl wants es or core, not \"gles\""},
        {{"--gl"}, GlApiChoice::Either, "--gl needs es or core"},
        // The next switch is not eaten as the kind.
        {{"--gl", "--window"}, GlApiChoice::Either, "--gl needs es or core"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.gl, c.gl);
        if (*c.warning) {
            ASSERT_EQ(line.warnings.size(), 1u);
            EXPECT_NE(line.warnings[0].find(c.warning), std::string::npos) << line.warnings[0];
        } else {
            EXPECT_TRUE(line.warnings.empty()) << ::testing::PrintToString(line.warnings);
        }
    }
}

TEST(CommandLineText, HelpNamesEverySwitchAndTheSettingsFolder) {
    const std::string help = HelpText();
    for (const char* word : {"--window", "--display N", "--gl es", "-cfg", "--help", "--version",
                             "Alt+Enter", ".config"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLineText, VersionIsTheProgramAndAThreePartNumber) {
    EXPECT_TRUE(std::regex_match(VersionText(), std::regex(R"(brasswood \d+\.\d+\.\d+)")))
        << VersionText();
}

// --backbox takes a monitor number as --display does; a bad one gives no backbox from the
// command line (options.ini then decides), and -cfg names it as not applying.
TEST(BackboxSwitch, TakesAMonitorNumber) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> backbox;
        int display;
        const char* warning;  // "" for none
    };
    const Case cases[] = {
        {{"--backbox", "1"}, 1, -1, ""},
        {{"--backbox=2", "--display", "1"}, 2, 1, ""},
        {{"--backbox", "1", "--backbox=0"}, 0, -1, ""},
        {{"--backbox", "x"},
         std::nullopt,
         -1,
         "--backbox wants a monitor number from 0 up, not \"x\""},
        {{"--backbox", "--window"}, std::nullopt, -1, "--backbox needs a monitor number"},
        {{"--backbox", "1", "--display", "two"}, 1, -1, "--display wants"},
        {{"-cfg", "--backbox", "1"}, std::nullopt, -1, "--backbox 1 does not apply"},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.backbox, c.backbox) << c.arguments[0];
        EXPECT_EQ(line.display, c.display) << c.arguments[0];
        if (*c.warning == 0) {
            EXPECT_TRUE(line.warnings.empty()) << line.warnings[0];
        } else {
            ASSERT_EQ(line.warnings.size(), 1u) << c.arguments[0];
            EXPECT_NE(line.warnings[0].find(c.warning), std::string::npos) << line.warnings[0];
        }
    }
}

// The backbox's monitor: the command line before options.ini; a monitor that is not there, or
// the game's own, gives no backbox and says so once, naming where it was asked for.
TEST(BackboxDisplay, ChosenOrNamedWhyNot) {
    struct Case {
        std::optional<int> fromCommandLine;
        int fromOptions, gameDisplay, monitors;
        int display;          // chosen
        const char* message;  // "" for none
    };
    const Case cases[] = {
        {std::nullopt, -1, -1, 2, kNoBackboxDisplay, ""},  // off
        {std::nullopt, 1, -1, 2, 1, ""},
        {1, -1, -1, 2, 1, ""},            // the command line alone
        {0, 1, 1, 2, 0, ""},              // the command line over the file
        {std::nullopt, 1, -1, 0, 1, ""},  // monitors not known: tried
        {std::nullopt, 2, -1, 2, kNoBackboxDisplay,
         "there is no monitor 2 for the backbox (backbox_display = 2 in /cab/options.ini): this "
         "system has 2, 0 to 1; the game plays on one screen"},
        {3, -1, -1, 1, kNoBackboxDisplay, "(--backbox 3): this system has one, monitor 0"},
        {std::nullopt, 0, -1, 2, kNoBackboxDisplay, "monitor 0 shows the game itself"},
        {std::nullopt, 1, 1, 2, kNoBackboxDisplay, "monitor 1 shows the game itself"},
    };
    for (const Case& c : cases) {
        const BackboxChoice choice = ChooseBackboxDisplay(
            c.fromCommandLine, c.fromOptions, "/cab/options.ini", c.gameDisplay, c.monitors);
        EXPECT_EQ(choice.display, c.display) << c.message;
        if (*c.message == 0) {
            EXPECT_FALSE(choice.message) << *choice.message;
        } else {
            ASSERT_TRUE(choice.message) << c.message;
            EXPECT_NE(choice.message->find(c.message), std::string::npos) << *choice.message;
        }
    }
}

}  // namespace
}  // namespace bw
