// The operator's menu through the real frame loop in virtual time: when the service input opens
// it, that nothing reaches the match while it is open, its pages worked from player 1's gun
// alone, the input test, the sound test's volumes heard at once, and the game settings saved
// and in force when it closes.
#include "app/operator_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/records_station.h"
#include "match_rig.h"
#include "menu_keys.h"
#include "settings/options_file.h"
#include "temp_folder.h"

namespace bw {
namespace {

using test::MatchRig;
using test::RigOptions;

using test::ChooseLine;
using test::Chosen;
using test::Menu;
using test::MoveTo;
using test::Press;
constexpr std::int16_t kF2 = test::kKeyF2, kEnter = test::kKeyEnter, kDown = test::kKeyDown,
                       kRight = test::kKeyRight, kUp = test::kKeyUp;

const MenuLine* LineOf(const MenuView& view, const std::string& label) {
    for (const MenuLine& line : view.lines)
        if (line.label == label) return &line;
    return nullptr;
}

std::string ValueOf(MatchRig& rig, const std::string& label) {
    const MenuView view = Menu(rig).View();
    const MenuLine* line = LineOf(view, label);
    return line != nullptr ? line->value : "(no line)";
}

// --- Opening and closing ---------------------------------------------------------------------

TEST(OperatorMenu, TheServiceInputOpensItInAttractModeOnly) {
    MatchRig rig;
    rig.Frames(5);
    rig.StartGame(1);
    Press(rig, kF2);
    EXPECT_FALSE(Menu(rig).IsOpen()) << "never during a game";
    EXPECT_EQ(rig.match->State(), MatchState::WaitingForFire) << "the game goes on";
    // Through the game to its end, and the menu opens in attract mode.
    for (int round = 0; round < 10; ++round) rig.PlayRound();
    ASSERT_EQ(rig.match->State(), MatchState::Attract);
    rig.Frames(5);
    Press(rig, kF2);
    EXPECT_TRUE(Menu(rig).IsOpen());
    EXPECT_EQ(Menu(rig).Page(), MenuPage::Main);
}

// While the menu is open the cabinet's keys and buttons do nothing in the match; the exit key
// (Escape here) closes the menu, and its release does not end the program.
TEST(OperatorMenu, WhileOpenNoInputReachesTheMatchAndEscapeClosesIt) {
    MatchRig rig;
    rig.Frames(5);
    Press(rig, kF2);
    ASSERT_TRUE(Menu(rig).IsOpen());
    Press(rig, test::kKeyCoin);
    Press(rig, test::kKeyStart1);
    Press(rig, test::kKeyP2Fire);
    rig.Mouse(test::kBtnP2Fire, true);
    rig.Mouse(test::kBtnP2Fire, false);
    rig.Frames(30);
    EXPECT_EQ(rig.state.match.Credits, 0);
    EXPECT_EQ(rig.match->State(), MatchState::Attract);
    EXPECT_EQ(rig.LastTrace("coin"), "");

    rig.KeyDown(test::kKeyExit);
    EXPECT_FALSE(Menu(rig).IsOpen());
    rig.KeyUp(test::kKeyExit);
    rig.Frames(3);
    EXPECT_EQ(rig.exitKeyCalls, 0) << "the exit key closed the menu and nothing else";

    // Closed, the cabinet works again, and the exit key is the exit key.
    Press(rig, test::kKeyCoin);
    EXPECT_EQ(rig.state.match.Credits, 1);
    Press(rig, test::kKeyExit);
    EXPECT_EQ(rig.exitKeyCalls, 1);
}

// A cabinet without a keyboard: player 1's cock moves to the next line and fire chooses (here
// the mouse buttons the guns are on); the service input closes the menu from any page.
TEST(OperatorMenu, PlayerOnesGunWorksItWithoutAKeyboard) {
    MatchRig rig;
    rig.Frames(5);
    Press(rig, kF2);
    const auto click = [&](int button) {
        rig.Mouse(button, true);
        rig.Mouse(button, false);
    };
    click(test::kBtnP1Cock);
    click(test::kBtnP1Cock);
    EXPECT_EQ(Chosen(rig), "Game settings");
    click(test::kBtnP1Fire);
    EXPECT_EQ(Menu(rig).Page(), MenuPage::GameSettings);
    Press(rig, kF2);
    EXPECT_FALSE(Menu(rig).IsOpen());
    EXPECT_EQ(rig.match->State(), MatchState::Attract) << "no gun reached the match";
}

// --- Moving and choosing on every page -------------------------------------------------------

// What a page's lines are, reached by choosing `path` from the main page.
struct PageLines {
    std::vector<std::string> path;
    MenuPage page;
    std::vector<std::string> lines;  // the lines the cursor stands on, in order
};

// On every page Down walks the lines that can be chosen, each marked in turn and alone, and
// comes round to the first; Up from the first goes to the last. A page whose count of lines
// and drawn lines disagree leaves the cursor on nothing, or never reaches a line.
TEST(OperatorMenu, EveryPagesLinesAreEachReachedInTurnAndComeRound) {
    const std::vector<PageLines> pages = {
        {{},
         MenuPage::Main,
         {"Input test", "Sound test", "Game settings", "Bookkeeping", "Records", "Exit"}},
        {{"Sound test"},
         MenuPage::SoundTest,
         {"Bell", "Coin", "Cock gun", "Shot", "Fast call", "Medium call", "Slow call", "Intro",
          "Game over", "Music", "Music volume", "Announcer volume", "Effects volume", "Back"}},
        {{"Game settings"},
         MenuPage::GameSettings,
         {"Music volume", "Announcer volume", "Effects volume", "Free play", "Coins per credit",
          "Attract sounds", "Visual bell", "Captions", "Service input", "Back"}},
        {{"Bookkeeping"}, MenuPage::Bookkeeping, {"Reset the counts", "Back"}},
        {{"Records"}, MenuPage::Records, {"Clear the fastest draws", "Back"}},
        {{"Bookkeeping", "Reset the counts"}, MenuPage::Confirm, {"No", "Yes"}},
        {{"Records", "Clear the fastest draws"}, MenuPage::Confirm, {"No", "Yes"}},
    };
    for (const PageLines& expected : pages) {
        SCOPED_TRACE(MenuPageName(expected.page));
        MatchRig rig;
        rig.Frames(5);
        Press(rig, kF2);
        for (const std::string& line : expected.path) ChooseLine(rig, line);
        ASSERT_EQ(Menu(rig).Page(), expected.page);

        std::vector<std::string> walked;
        for (std::size_t step = 0; step < expected.lines.size(); ++step) {
            const MenuView view = Menu(rig).View();
            EXPECT_EQ(std::count_if(view.lines.begin(), view.lines.end(),
                                    [](const MenuLine& line) { return line.selected; }),
                      1)
                << "step " << step;
            walked.push_back(Chosen(rig));
            Press(rig, kDown);
        }
        EXPECT_EQ(walked, expected.lines);
        EXPECT_EQ(Chosen(rig), expected.lines.front()) << "round to the first";
        Press(rig, kUp);
        EXPECT_EQ(Chosen(rig), expected.lines.back()) << "up from the first";
        EXPECT_EQ(Menu(rig).Page(), expected.page) << "moving chose nothing";
    }
}

// "Back" on a page, and the service input on the input test, return to the main page with the
// cursor on the line that opened it; "Exit" closes the menu.
TEST(OperatorMenu, BackReturnsToTheLineOfThePageLeft) {
    MatchRig rig;
    rig.Frames(5);
    Press(rig, kF2);
    for (const char* page : {"Sound test", "Game settings", "Bookkeeping", "Records"}) {
        ChooseLine(rig, page);
        ASSERT_NE(Menu(rig).Page(), MenuPage::Main) << page;
        ChooseLine(rig, "Back");
        EXPECT_EQ(Menu(rig).Page(), MenuPage::Main) << page;
        EXPECT_EQ(Chosen(rig), page);
    }
    ChooseLine(rig, "Input test");
    ASSERT_EQ(Menu(rig).Page(), MenuPage::InputTest);
    Press(rig, kF2);
    EXPECT_EQ(Menu(rig).Page(), MenuPage::Main);
    EXPECT_EQ(Chosen(rig), "Input test");
    // Back from a question: on the page asked from, at its first line.
    ChooseLine(rig, "Records");
    ChooseLine(rig, "Clear the fastest draws");
    Press(rig, test::kKeyEscape);
    EXPECT_EQ(Menu(rig).Page(), MenuPage::Records);
    EXPECT_EQ(Chosen(rig), "Clear the fastest draws");
    Press(rig, test::kKeyEscape);
    EXPECT_EQ(Chosen(rig), "Records");
    ChooseLine(rig, "Exit");
    EXPECT_FALSE(Menu(rig).IsOpen());
}

// Left and right step the lines that adjust (a volume 5 at a time, held within 0..100; the
// coins 1 at a time within 1..9; a switch flipped; a rank's call), where choosing steps round
// instead; beside any other line they do nothing.
TEST(OperatorMenu, LeftAndRightAdjustOnlyTheLinesThatAdjust) {
    constexpr std::int16_t kLeft = 37;
    MatchRig rig;
    rig.Frames(5);
    Press(rig, kF2);
    Press(rig, kRight);
    Press(rig, kLeft);
    EXPECT_EQ(Menu(rig).Page(), MenuPage::Main);
    EXPECT_EQ(Chosen(rig), "Input test");

    ChooseLine(rig, "Game settings");
    MoveTo(rig, "Music volume");
    Press(rig, kRight);
    EXPECT_EQ(ValueOf(rig, "Music volume"), "100 %") << "held at 100";
    Press(rig, kLeft);
    EXPECT_EQ(ValueOf(rig, "Music volume"), "95 %");
    EXPECT_EQ(rig.loop->Options().volumeMusic, 95) << "in force at once";
    Press(rig, kEnter);
    EXPECT_EQ(ValueOf(rig, "Music volume"), "100 %");
    Press(rig, kEnter);
    EXPECT_EQ(ValueOf(rig, "Music volume"), "0 %") << "round from 100";
    Press(rig, kLeft);
    EXPECT_EQ(ValueOf(rig, "Music volume"), "0 %") << "held at 0";
    EXPECT_EQ(ValueOf(rig, "Announcer volume"), "100 %");
    MoveTo(rig, "Free play");
    Press(rig, kRight);
    EXPECT_EQ(ValueOf(rig, "Free play"), "On");
    Press(rig, kLeft);
    EXPECT_EQ(ValueOf(rig, "Free play"), "Off");
    MoveTo(rig, "Coins per credit");
    Press(rig, kLeft);
    EXPECT_EQ(ValueOf(rig, "Coins per credit"), "1");
    Press(rig, kRight);
    EXPECT_EQ(ValueOf(rig, "Coins per credit"), "2");
    MoveTo(rig, "Service input");
    Press(rig, kRight);
    EXPECT_EQ(ValueOf(rig, "Service input"), "F2") << "the arrows do not wait for an input";
    MoveTo(rig, "Back");
    Press(rig, kRight);
    EXPECT_EQ(Menu(rig).Page(), MenuPage::GameSettings);
    Press(rig, test::kKeyEscape);

    ChooseLine(rig, "Sound test");
    rig.sound.plays.clear();
    MoveTo(rig, "Fast call");
    EXPECT_EQ(ValueOf(rig, "Fast call"), "1 of 3");
    Press(rig, kRight);
    EXPECT_EQ(ValueOf(rig, "Fast call"), "2 of 3");
    Press(rig, kLeft);
    Press(rig, kLeft);
    EXPECT_EQ(ValueOf(rig, "Fast call"), "3 of 3");
    EXPECT_TRUE(rig.sound.plays.empty()) << "the arrows choose a call, and play nothing";
    Press(rig, kEnter);
    ASSERT_EQ(rig.sound.plays.size(), 1u);
    EXPECT_EQ(rig.sound.plays[0].file, test::kFolder + "/sound fx/fast/fast3.mp3");
    MoveTo(rig, "Back");
    Press(rig, kRight);
    EXPECT_EQ(Menu(rig).Page(), MenuPage::SoundTest);
    Press(rig, test::kKeyEscape);

    ChooseLine(rig, "Bookkeeping");
    Press(rig, kRight);
    EXPECT_EQ(Menu(rig).Page(), MenuPage::Bookkeeping) << "the arrows ask nothing";
}

// --- Input test ------------------------------------------------------------------------------

TEST(OperatorMenu, InputTestLightsHeldInputsAndNamesAnyOther) {
    MatchRig rig;
    rig.Frames(5);
    Press(rig, kF2);
    ChooseLine(rig, "Input test");
    ASSERT_EQ(Menu(rig).Page(), MenuPage::InputTest);

    rig.KeyDown(test::kKeyP2Fire);
    const MenuView held = Menu(rig).View();
    ASSERT_NE(LineOf(held, "P2 Fire"), nullptr);
    EXPECT_TRUE(LineOf(held, "P2 Fire")->lit);
    EXPECT_EQ(LineOf(held, "P2 Fire")->value, "L");
    EXPECT_FALSE(LineOf(held, "P1 Fire")->lit);
    rig.KeyUp(test::kKeyP2Fire);
    EXPECT_FALSE(LineOf(Menu(rig).View(), "P2 Fire")->lit);

    // Keys no action has, Escape and the exit key among them, are named and leave nothing.
    for (const auto& [code, name] :
         {std::pair<std::int16_t, const char*>{'Q', "Q"}, {27, "Escape"}, {kEnter, "Enter"}}) {
        Press(rig, code);
        EXPECT_EQ(LineOf(Menu(rig).View(), "Last input")->value, name);
        EXPECT_EQ(Menu(rig).Page(), MenuPage::InputTest) << name;
    }
    rig.Mouse(test::kBtnP2Cock, true);
    EXPECT_TRUE(LineOf(Menu(rig).View(), "P2 Cock Gun (mouse)")->lit);
    rig.Mouse(test::kBtnP2Cock, false);
    EXPECT_EQ(rig.exitKeyCalls, 0);
}

// Leaving needs the service input or player 1's cock and fire held together for 2 s.
TEST(OperatorMenu, InputTestIsLeftByHoldingCockAndFireTwoSeconds) {
    MatchRig rig;
    rig.Frames(5);
    Press(rig, kF2);
    ChooseLine(rig, "Input test");
    rig.KeyDown(test::kKeyP1Cock);
    rig.Mouse(test::kBtnP1Fire, true);  // fire on the mouse, cock on the keyboard
    rig.Frames(100);                    // 1.7 s
    EXPECT_EQ(Menu(rig).Page(), MenuPage::InputTest);
    rig.Frames(30);
    EXPECT_EQ(Menu(rig).Page(), MenuPage::Main);
    rig.KeyUp(test::kKeyP1Cock);
    rig.Mouse(test::kBtnP1Fire, false);

    // A hold let go early starts again.
    ChooseLine(rig, "Input test");
    rig.KeyDown(test::kKeyP1Cock);
    rig.KeyDown(test::kKeyP1Fire);
    rig.Frames(90);
    rig.KeyUp(test::kKeyP1Fire);
    rig.KeyDown(test::kKeyP1Fire);
    rig.Frames(90);
    EXPECT_EQ(Menu(rig).Page(), MenuPage::InputTest);
    rig.KeyUp(test::kKeyP1Fire);
    rig.KeyUp(test::kKeyP1Cock);
    Press(rig, kF2);
    EXPECT_EQ(Menu(rig).Page(), MenuPage::Main);
    EXPECT_TRUE(Menu(rig).IsOpen());
    EXPECT_EQ(rig.match->State(), MatchState::Attract);
}

// --- Sound test ------------------------------------------------------------------------------

// Each cue on its own channel at its group's volume; a volume changed while a cue plays is
// heard at once on that cue's channel.
TEST(OperatorMenu, SoundTestPlaysEachCueOnItsChannelAtItsVolume) {
    RigOptions options;
    options.options.volumeEffects = 50;
    MatchRig rig(options);
    rig.Frames(5);
    Press(rig, kF2);
    ChooseLine(rig, "Sound test");
    rig.sound.plays.clear();
    ChooseLine(rig, "Shot");
    ChooseLine(rig, "Fast call");
    ChooseLine(rig, "Fast call");
    ASSERT_EQ(rig.sound.plays.size(), 3u);
    EXPECT_EQ(rig.sound.plays[0].channel, 4);
    EXPECT_EQ(rig.sound.plays[0].file, test::kFolder + "/sound fx/shot.mp3");
    EXPECT_DOUBLE_EQ(rig.sound.plays[0].gain, 0.5);
    EXPECT_EQ(rig.sound.plays[1].channel, 2);
    EXPECT_EQ(rig.sound.plays[1].file, test::kFolder + "/sound fx/fast/fast1.mp3");
    EXPECT_DOUBLE_EQ(rig.sound.plays[1].gain, 1.0);
    EXPECT_EQ(rig.sound.plays[2].file, test::kFolder + "/sound fx/fast/fast2.mp3");

    // The announcer's volume down 5 with the call playing: the cue channel follows at once.
    MoveTo(rig, "Announcer volume");
    Press(rig, kRight);  // already at 100
    Press(rig, 37);      // left
    EXPECT_DOUBLE_EQ(rig.sound.gain[2], 0.95);
    EXPECT_EQ(rig.loop->Options().volumeAnnouncer, 95);
    // The effects volume reaches the guns' channels as well.
    Press(rig, kDown);
    Press(rig, kRight);
    EXPECT_DOUBLE_EQ(rig.sound.gain[4], 0.55);
}

// --- Game settings ---------------------------------------------------------------------------

// Free play set in the menu: in force when it closes (a start with no coin), and written to
// options.ini with the file's notes kept.
TEST(OperatorMenu, GameSettingsAreSavedAndInForceWhenItCloses) {
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "options.ini";
    {
        std::ofstream out(file);
        out << "# the arcade's cabinet\nvolume_music = 40\n";
    }
    RigOptions options;
    options.optionsFile = file;
    options.options.volumeMusic = 40;
    MatchRig rig(options);
    rig.Frames(5);
    Press(rig, kF2);
    ChooseLine(rig, "Game settings");
    ChooseLine(rig, "Free play");
    ChooseLine(rig, "Coins per credit");
    EXPECT_TRUE(rig.state.coinRules.freePlay) << "in force at once";
    ChooseLine(rig, "Service input");
    Press(rig, 'P');  // the next input pressed becomes the service input
    EXPECT_EQ(LineOf(Menu(rig).View(), "Service input")->value, "P");
    Press(rig, test::kKeyExit);  // back
    Press(rig, test::kKeyExit);  // closed
    ASSERT_FALSE(Menu(rig).IsOpen());

    const LoadedOptions saved = LoadOptions(file);
    EXPECT_TRUE(saved.messages.empty());
    EXPECT_TRUE(saved.options.freePlay);
    EXPECT_EQ(saved.options.coinsPerCredit, 2);
    EXPECT_EQ(saved.options.serviceInput, 'P');
    EXPECT_EQ(saved.options.volumeMusic, 40);
    EXPECT_NE(ReadFile(file).find("# the arcade's cabinet"), std::string::npos);

    Press(rig, test::kKeyStart1);
    EXPECT_EQ(rig.match->State(), MatchState::SignalWait) << "free play: a start with no coin";
    EXPECT_EQ(rig.state.match.Credits, 0);
    // The new service input is the one that opens the menu (after the game).
    Press(rig, kF2);
    EXPECT_FALSE(Menu(rig).IsOpen());
}

// Options the menu left as they were are not written.
TEST(OperatorMenu, NothingChangedNothingWritten) {
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "options.ini";
    RigOptions options;
    options.optionsFile = file;
    MatchRig rig(options);
    rig.Frames(5);
    Press(rig, kF2);
    ChooseLine(rig, "Game settings");
    ChooseLine(rig, "Free play");
    ChooseLine(rig, "Free play");  // and back
    Press(rig, kUp);
    Press(rig, kF2);
    EXPECT_FALSE(Menu(rig).IsOpen());
    EXPECT_FALSE(std::filesystem::exists(file));
}

// --- Bookkeeping and records ----------------------------------------------------------------

// The bookkeeping page shows the counts of the game just played; a reset asks first, and "No"
// keeps them.
TEST(OperatorMenu, BookkeepingShowsTheCountsAndResetsThemAfterAsking) {
    TempFolder folder;
    RigOptions options;
    options.recordsFolder = folder.Path();
    MatchRig rig(options);
    rig.Frames(5);
    rig.StartGame(1);
    for (int round = 0; round < 10; ++round) rig.PlayRound();
    rig.Frames(5);
    Press(rig, kF2);
    ChooseLine(rig, "Bookkeeping");
    EXPECT_EQ(ValueOf(rig, "Coins"), "1");
    EXPECT_EQ(ValueOf(rig, "One-player games"), "1");
    EXPECT_EQ(ValueOf(rig, "Rounds"), "10");
    EXPECT_EQ(ValueOf(rig, "Draws on record"), "10");
    EXPECT_NE(ValueOf(rig, "Median draw"), "-");

    ChooseLine(rig, "Reset the counts");
    ASSERT_EQ(Menu(rig).Page(), MenuPage::Confirm);
    ChooseLine(rig, "No");
    EXPECT_EQ(Menu(rig).Page(), MenuPage::Bookkeeping);
    EXPECT_EQ(ValueOf(rig, "Coins"), "1");
    ChooseLine(rig, "Reset the counts");
    ChooseLine(rig, "Yes");
    EXPECT_EQ(Menu(rig).Page(), MenuPage::Bookkeeping);
    EXPECT_EQ(Menu(rig).View().note, "Done.");
    EXPECT_EQ(ValueOf(rig, "Coins"), "0");
    EXPECT_EQ(ValueOf(rig, "Median draw"), "-");
}

// The figures are read (which looks at the bookkeeping file) when the page is shown and after a
// reset, not at every frame it is drawn or every move of the cursor.
TEST(OperatorMenu, BookkeepingFiguresAreReadWhenThePageIsShown) {
    const GameSettings settings = test::BenchSettings();
    int reads = 0;
    OperatorMenuHost host;
    host.bookkeeping = [&] {
        ++reads;
        return std::vector<MenuLine>{{.label = "Coins", .value = std::to_string(reads)}};
    };
    host.resetBookkeeping = [](const OperatorMenuHost::Done& done) { done(std::nullopt); };
    OperatorMenu menu(settings, host);
    std::uint32_t now = 0;
    const auto key = [&](std::int16_t code) {
        menu.OnInput({.kind = MenuInput::Kind::Key, .code = code}, now);
        menu.OnInput({.kind = MenuInput::Kind::Key, .code = code, .down = false}, now);
    };
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i, now += 16) {
            menu.Tick(now);
            (void)menu.View();
        }
    };
    menu.Open(GameOptions{}, now);
    while (menu.Page() != MenuPage::Bookkeeping) {
        key(kDown);
        const MenuView view = menu.View();
        if (std::any_of(view.lines.begin(), view.lines.end(),
                        [](const MenuLine& l) { return l.selected && l.label == "Bookkeeping"; }))
            key(kEnter);
    }
    frames(120);
    key(kDown);
    key(kUp);
    frames(60);
    EXPECT_EQ(reads, 1);
    const auto coins = [&] {
        for (const MenuLine& line : menu.View().lines)
            if (line.label == "Coins") return line.value;
        return std::string();
    };
    EXPECT_EQ(coins(), "1");
    key(kEnter);  // the cursor is on "Reset the counts"
    ASSERT_EQ(menu.Page(), MenuPage::Confirm);
    const MenuView confirm = menu.View();
    for (const MenuLine& line : confirm.lines)
        if (line.selected && line.label != "Yes") key(kDown);
    key(kEnter);
    EXPECT_EQ(menu.Page(), MenuPage::Bookkeeping);
    frames(30);
    EXPECT_EQ(reads, 2) << "read again after the reset";
    EXPECT_EQ(coins(), "2");
}

// Clearing the table of fastest draws empties records.txt and leaves the history of draws.
TEST(OperatorMenu, RecordsClearTheTableAndKeepTheHistory) {
    TempFolder folder;
    {
        std::ofstream(folder.Path() / "records.txt")
            << "183.2 ABC 2025-03-14\n201.0 XYZ 2025-03-15\n";
        std::ofstream(folder.Path() / "draws.csv")
            << "time,player,round,draw_ms,reading,rank,cue\n"
               "2025-03-14T15:04:05,1,3,183.2,87.40,fast,sound\n";
    }
    RigOptions options;
    options.recordsFolder = folder.Path();
    MatchRig rig(options);
    rig.Frames(5);
    Press(rig, kF2);
    ChooseLine(rig, "Records");
    EXPECT_EQ(ValueOf(rig, "Fastest draws on record"), "2");
    ChooseLine(rig, "Clear the fastest draws");
    ChooseLine(rig, "Yes");
    EXPECT_EQ(ValueOf(rig, "Fastest draws on record"), "0");
    EXPECT_TRUE(rig.loop->Records().Desk().Table().Entries().empty());
    EXPECT_EQ(ReadFile(folder.Path() / "records.txt").find("ABC"), std::string::npos);
    EXPECT_NE(ReadFile(folder.Path() / "draws.csv").find("183.2,87.40,fast"), std::string::npos);
}

}  // namespace
}  // namespace bw
