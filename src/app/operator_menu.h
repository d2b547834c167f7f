#pragma once
// The operator's menu: what an arcade board's test mode gives the person who runs the cabinet.
// Opened by the service input in attract mode; while it is open it takes every input, so it
// runs on a cabinet without a keyboard: player 1's cock moves to the next line and fire
// chooses, as do the arrow keys and Enter; Escape (or the exit key) goes back a page.
//
// Pages:
//   main           the list of pages, and "Exit"
//   input_test     each action's binding, lit while held; any other input named as pressed.
//                  Left with the service input, or cock and fire held together for 2 s
//   sound_test     each cue on its own channel; the three volumes, heard at once
//   game_settings  the options of options.ini, saved when the menu closes
//   bookkeeping    the cabinet's counts, reset after a question
//   records        the table of fastest draws cleared after a question (the history stays)
//
// The menu holds no files and plays nothing itself: it asks its host (OperatorMenuHost).
// Times are the frame loop's tick milliseconds.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/events.h"
#include "core/sound_channels.h"
#include "render/menu_panel.h"
#include "settings/game_options.h"
#include "settings/game_settings.h"

namespace bw {

// Holding player 1's cock and fire together this long leaves the input test.
inline constexpr std::uint32_t kInputTestLeaveHoldMs = 2'000;

enum class MenuPage : std::uint8_t {
    Main,
    InputTest,
    SoundTest,
    GameSettings,
    Bookkeeping,
    Records,
    Confirm,  // "Reset the counts?" / "Clear the table?"
};
const char* MenuPageName(MenuPage page);  // the trace's name: "input_test" and so on

// One cue of the sound test: a file of the program folder played on a channel.
struct TestSound {
    const char* label;
    const char* file;  // below "sound fx" (sound_files.h); the music group plays the music
    Channel channel;
    SoundGroup group;
};

// An input as the menu sees it: a key or controller input (code), or a mouse button.
struct MenuInput {
    enum class Kind : std::uint8_t { Key, Controller, MouseButton } kind = Kind::Key;
    int code = 0;  // key or controller code; the button index for a mouse button
    bool down = true;
    bool repeat = false;
    StampSource stamp = StampSource::Read;  // what timed it, shown by the input test
};

struct OperatorMenuHost {
    // The options now in force, and new ones to put in force at once (volumes, coins).
    std::function<void(const GameOptions&)> applyOptions;
    std::function<void(const TestSound&)> playSound;
    std::function<void()> stopSounds;  // the sound test's sounds, when its page is left
    // Bookkeeping figures as lines (label, value); resetting them. A reset or clear hands
    // `done` why it failed once its file is written (the menu goes on meanwhile).
    std::function<std::vector<MenuLine>()> bookkeeping;
    using Done = std::function<void(std::optional<std::string>)>;
    std::function<void(Done)> resetBookkeeping;
    std::function<std::size_t()> tableEntries;
    std::function<void(Done)> clearTable;
    // The menu opened, showed a page, closed: for the trace.
    std::function<void(const std::string& event)> trace;
};

class OperatorMenu {
public:
    OperatorMenu(const GameSettings& settings, OperatorMenuHost host);

    bool IsOpen() const { return open_; }
    MenuPage Page() const { return page_; }
    const GameOptions& Options() const { return options_; }
    // The options changed while it was open (to be saved when it closes).
    bool OptionsChanged() const { return options_ != openedWith_; }

    void Open(const GameOptions& options, std::uint32_t nowMs);
    void Close();
    // Any input while open. Returns true when the menu closed with it.
    bool OnInput(const MenuInput& input, std::uint32_t nowMs);
    // Once a frame: the input test's hold to leave.
    void Tick(std::uint32_t nowMs);

    MenuView View() const;

private:
    // A page is a table of its lines, built afresh from what it shows and used alike for
    // moving the cursor, choosing and drawing. A line with an action can be chosen (the cursor
    // counts only those); the action gets the direction: 0 for choosing the line, -1 and +1
    // for the arrows beside it (a line that does not adjust does nothing with those). A line
    // without one is a figure, a heading or an input test's binding.
    using Action = std::function<void(OperatorMenu& menu, int direction)>;
    struct Line {
        std::string label{};
        std::string value{};  // how the line's setting or figure is shown
        bool lit = false;
        bool heading = false;
        Action act{};
    };
    struct PageTable {
        std::string title{};
        std::vector<Line> lines{};
        std::string note{};
    };
    // The main page's lines, in order, and the page each opens; "Exit" follows them.
    static constexpr std::array<std::pair<const char*, MenuPage>, 5> kPageLines = {{
        {"Input test", MenuPage::InputTest},
        {"Sound test", MenuPage::SoundTest},
        {"Game settings", MenuPage::GameSettings},
        {"Bookkeeping", MenuPage::Bookkeeping},
        {"Records", MenuPage::Records},
    }};

    // The page shown, as a table (operator_menu_pages.cpp).
    PageTable Table() const;
    PageTable MainTable() const;
    PageTable InputTestTable() const;
    PageTable SoundTestTable() const;
    PageTable GameSettingsTable() const;
    PageTable BookkeepingTable() const;
    PageTable RecordsTable() const;
    PageTable ConfirmTable() const;
    void AddVolumeLines(std::vector<Line>& lines) const;  // the sound test's and the settings'
    static Line Opens(const char* label, MenuPage page);  // chosen, shows the page
    // Changes the options (given the direction) and puts them in force at once.
    static Action ChangeOptions(std::function<void(GameOptions&, int direction)> change);
    static std::string InputWords(const MenuInput& input);  // "Q", "Mouse Btn 2"

    enum class Move : std::uint8_t { None, Up, Down, Left, Right, Choose, Back };
    Move MoveOf(const MenuInput& input) const;
    void Show(MenuPage page);
    void Choose(int direction);  // the line under the cursor acts
    int LineCount() const;       // the lines that can be chosen
    void InputTestInput(const MenuInput& input, std::uint32_t nowMs);
    void Ask(const std::string& question, std::function<void(OperatorMenuHost::Done)> act,
             MenuPage back);
    void Apply();

    const GameSettings& settings_;
    OperatorMenuHost host_;
    bool open_ = false;
    MenuPage page_ = MenuPage::Main;
    int cursor_ = 0;
    GameOptions options_, openedWith_;
    std::string note_;  // what the last action said, until the page changes

    // Input test: the key and controller codes held, the mouse buttons held, the last input.
    std::vector<int> heldCodes_;
    unsigned heldButtons_ = 0;
    std::string lastInput_;
    StampSource lastStamp_ = StampSource::Read;
    std::optional<std::uint32_t> bothHeldSinceMs_;

    // Sound test: which of a rank's calls each line plays next.
    std::array<int, 10> callShown_{};

    // Game settings: the next input pressed becomes the service input.
    bool awaitingServiceInput_ = false;

    // Bookkeeping page: the figures as read when the page was shown (reading them looks at the
    // bookkeeping file, which is not for every frame).
    std::vector<MenuLine> figures_;

    // Confirm page.
    std::string question_;
    std::function<void(OperatorMenuHost::Done)> confirmed_;
    MenuPage confirmBack_ = MenuPage::Main;
};

}  // namespace bw
