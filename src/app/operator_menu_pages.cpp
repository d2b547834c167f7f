// The operator's menu's pages, each a table of its lines: what a line says, how its value is
// shown, and what choosing it (and the arrows beside it, if it adjusts) does. The menu counts,
// chooses and draws from the same table (operator_menu.cpp).
#include <algorithm>
#include <array>
#include <memory>

#include "app/operator_menu.h"
#include "core/input_names.h"
#include "settings/settings_dialog_state.h"

namespace bw {
namespace {

// The sound test's lines: a rank's three calls share one line, played in turn.
struct SoundLine {
    const char* label;
    std::array<const char*, 3> files;  // below "sound fx"; one or three
    Channel channel;
    SoundGroup group;
    int Count() const { return files[1] == nullptr ? 1 : 3; }
};
constexpr std::array<SoundLine, 10> kSoundLines = {{
    {"Bell", {"bell.mp3"}, Channel::Cue, SoundGroup::Effects},
    {"Coin", {"coinup.mp3"}, Channel::Cue, SoundGroup::Effects},
    {"Cock gun", {"cock gun.mp3"}, Channel::P1Cock, SoundGroup::Effects},
    {"Shot", {"shot.mp3"}, Channel::P1Shot, SoundGroup::Effects},
    {"Fast call",
     {"fast/fast1.mp3", "fast/fast2.mp3", "fast/fast3.mp3"},
     Channel::Cue,
     SoundGroup::Announcer},
    {"Medium call",
     {"medium/medium1.mp3", "medium/medium2.mp3", "medium/medium3.mp3"},
     Channel::Cue,
     SoundGroup::Announcer},
    {"Slow call",
     {"slow/slow1.mp3", "slow/slow2.mp3", "slow/slow3.mp3"},
     Channel::Cue,
     SoundGroup::Announcer},
    {"Intro", {"intro.mp3"}, Channel::Cue, SoundGroup::Announcer},
    {"Game over", {"gameover.mp3"}, Channel::Cue, SoundGroup::Announcer},
    {"Music", {"background music"}, Channel::Music, SoundGroup::Music},
}};

// The three volumes' lines and the option each changes, on the sound test and the game
// settings alike.
constexpr std::array<std::pair<const char*, int GameOptions::*>, 3> kVolumeLines = {{
    {"Music volume", &GameOptions::volumeMusic},
    {"Announcer volume", &GameOptions::volumeAnnouncer},
    {"Effects volume", &GameOptions::volumeEffects},
}};

constexpr const char* kMoveAndChoose = "Cock or arrows: next line.  Fire or Enter: choose.";

std::string OnOff(bool on) {
    return on ? "On" : "Off";
}

std::string Percent(int volume) {
    return std::to_string(volume) + " %";
}

// A label of the settings dialog without its colon: "P1 Cock Gun".
std::string ActionLabel(const char* label) {
    std::string text = label;
    if (!text.empty() && text.back() == ':') text.pop_back();
    return text;
}

std::string MouseButtonName(int button) {
    if (button >= 0 && button < static_cast<int>(kMouseButtonItems.size()))
        return kMouseButtonItems[static_cast<std::size_t>(button)];
    return "Mouse Btn " + std::to_string(button + 1);
}

// A volume stepped by the arrows (5 at a time, held within 0..100) or by choosing it (10 at a
// time, round from 100 to 0, so one button reaches every step).
int SteppedVolume(int volume, int direction) {
    if (direction == 0)
        return volume >= kVolumeMax ? kVolumeMin : std::min(kVolumeMax, volume + 10);
    return std::clamp(volume + 5 * direction, kVolumeMin, kVolumeMax);
}

int SteppedCoins(int coins, int direction) {
    if (direction == 0) return coins >= kCoinsPerCreditMax ? kCoinsPerCreditMin : coins + 1;
    return std::clamp(coins + direction, kCoinsPerCreditMin, kCoinsPerCreditMax);
}

// The action of a line that is only chosen: the arrows beside it do nothing.
auto OnChoose(auto act) {
    return [act](auto& menu, int direction) {
        if (direction == 0) act(menu);
    };
}

}  // namespace

std::string OperatorMenu::InputWords(const MenuInput& input) {
    if (input.kind == MenuInput::Kind::MouseButton) return MouseButtonName(input.code);
    const std::string name = InputName(input.code);
    return name.empty() ? "(none)" : name;
}

OperatorMenu::Line OperatorMenu::Opens(const char* label, MenuPage page) {
    return {.label = label, .act = OnChoose([page](OperatorMenu& menu) { menu.Show(page); })};
}

OperatorMenu::Action OperatorMenu::ChangeOptions(
    std::function<void(GameOptions&, int direction)> change) {
    return [change = std::move(change)](OperatorMenu& menu, int direction) {
        change(menu.options_, direction);
        menu.Apply();
    };
}

void OperatorMenu::AddVolumeLines(std::vector<Line>& lines) const {
    for (const auto& [label, volume] : kVolumeLines)
        lines.push_back({.label = label,
                         .value = Percent(options_.*volume),
                         .act = ChangeOptions([volume = volume](GameOptions& options, int step) {
                             options.*volume = SteppedVolume(options.*volume, step);
                         })});
}

OperatorMenu::PageTable OperatorMenu::Table() const {
    switch (page_) {
        case MenuPage::Main:
            return MainTable();
        case MenuPage::InputTest:
            return InputTestTable();
        case MenuPage::SoundTest:
            return SoundTestTable();
        case MenuPage::GameSettings:
            return GameSettingsTable();
        case MenuPage::Bookkeeping:
            return BookkeepingTable();
        case MenuPage::Records:
            return RecordsTable();
        case MenuPage::Confirm:
            return ConfirmTable();
    }
    return MainTable();
}

OperatorMenu::PageTable OperatorMenu::MainTable() const {
    PageTable table{.title = "OPERATOR'S MENU", .note = kMoveAndChoose};
    for (const auto& [label, page] : kPageLines) table.lines.push_back(Opens(label, page));
    table.lines.push_back(
        {.label = "Exit", .act = OnChoose([](OperatorMenu& menu) { menu.Close(); })});
    return table;
}

// Each binding of the settings, lit while held; nothing here is chosen.
OperatorMenu::PageTable OperatorMenu::InputTestTable() const {
    const std::string service = InputName(options_.serviceInput);
    PageTable table{.title = "INPUT TEST",
                    .note = "To leave: " + (service.empty() ? std::string() : service + ", or ") +
                            "hold P1 cock and fire 2 s"};
    const auto held = [&](int code) {
        return code != 0 &&
               std::find(heldCodes_.begin(), heldCodes_.end(), code) != heldCodes_.end();
    };
    for (const InputRow& row : kInputRows)
        table.lines.push_back({.label = ActionLabel(row.label),
                               .value = InputRowKeyText(row, settings_),
                               .lit = held(settings_.*row.key)});
    const std::pair<const char*, std::int16_t> buttons[] = {{"P1 Cock Gun", settings_.BtnP1Cock},
                                                            {"P1 Fire", settings_.BtnP1Fire},
                                                            {"P2 Cock Gun", settings_.BtnP2Cock},
                                                            {"P2 Fire", settings_.BtnP2Fire}};
    for (const auto& [label, button] : buttons)
        table.lines.push_back(
            {.label = std::string(label) + " (mouse)",
             .value = MouseButtonName(button),
             .lit = button >= 0 && button < 32 && (heldButtons_ & (1u << button)) != 0});
    table.lines.push_back({.label = "Last input",
                           .value = lastInput_.empty() ? "-" : lastInput_,
                           .lit = !heldCodes_.empty() || heldButtons_ != 0,
                           .heading = true});
    // Where its time came from: a cabinet's builder checks here that every input is read with
    // the kernel's time (docs/cabinet.md).
    const char* timedBy = lastStamp_ == StampSource::Kernel   ? "kernel"
                          : lastStamp_ == StampSource::Server ? "X server"
                                                              : "when read";
    table.lines.push_back(
        {.label = "Timed by", .value = lastInput_.empty() ? "-" : timedBy, .heading = true});
    return table;
}

// A cue's line plays its next call when chosen; the arrows choose which call is next.
OperatorMenu::PageTable OperatorMenu::SoundTestTable() const {
    static_assert(kSoundLines.size() == std::tuple_size_v<decltype(callShown_)>);
    PageTable table{.title = "SOUND TEST",
                    .note = "Fire or Enter: play.  Left and right: volume, call."};
    for (std::size_t i = 0; i < kSoundLines.size(); ++i) {
        const int count = kSoundLines[i].Count();
        table.lines.push_back(
            {.label = kSoundLines[i].label,
             .value = count == 1
                          ? std::string()
                          : std::to_string(callShown_[i] + 1) + " of " + std::to_string(count),
             .act = [i, count](OperatorMenu& menu, int direction) {
                 const SoundLine& sound = kSoundLines[i];
                 int& next = menu.callShown_[i];
                 if (direction != 0) {
                     next = (next + direction + count) % count;
                 } else if (menu.host_.playSound) {
                     menu.host_.playSound({sound.label, sound.files[static_cast<std::size_t>(next)],
                                           sound.channel, sound.group});
                     next = (next + 1) % count;
                 }
             }});
    }
    AddVolumeLines(table.lines);
    table.lines.push_back(Opens("Back", MenuPage::Main));
    return table;
}

// Every change is in force at once; a switch flips with choosing and with either arrow.
OperatorMenu::PageTable OperatorMenu::GameSettingsTable() const {
    const auto flip = [](bool GameOptions::*on) {
        return ChangeOptions([on](GameOptions& options, int) { options.*on = !(options.*on); });
    };
    const std::string service = InputName(options_.serviceInput);
    PageTable table{.title = "GAME SETTINGS", .note = "Saved to options.ini when the menu closes."};
    AddVolumeLines(table.lines);
    table.lines.insert(
        table.lines.end(),
        {
            {.label = "Free play",
             .value = OnOff(options_.freePlay),
             .act = flip(&GameOptions::freePlay)},
            {.label = "Coins per credit",
             .value = std::to_string(options_.coinsPerCredit),
             .act = ChangeOptions([](GameOptions& options, int direction) {
                 options.coinsPerCredit = SteppedCoins(options.coinsPerCredit, direction);
             })},
            {.label = "Attract sounds",
             .value = OnOff(options_.attractSounds),
             .act = flip(&GameOptions::attractSounds)},
            {.label = "Visual bell",
             .value = OnOff(options_.visualBell),
             .act = flip(&GameOptions::visualBell)},
            {.label = "Captions",
             .value = OnOff(options_.captions),
             .act = flip(&GameOptions::captions)},
            // Chosen, the next input pressed becomes the service input.
            {.label = "Service input",
             .value = awaitingServiceInput_ ? "Press an input..."
                                            : (service.empty() ? "(none)" : service),
             .act = OnChoose([](OperatorMenu& menu) { menu.awaitingServiceInput_ = true; })},
            Opens("Back", MenuPage::Main),
        });
    return table;
}

// The host's figures, then a reset that asks first.
OperatorMenu::PageTable OperatorMenu::BookkeepingTable() const {
    PageTable table{.title = "BOOKKEEPING", .note = note_};
    for (const MenuLine& figure : figures_)
        table.lines.push_back(
            {.label = figure.label, .value = figure.value, .lit = figure.lit, .heading = true});
    const Action reset = OnChoose([](OperatorMenu& menu) {
        menu.Ask("Reset every count to zero?", menu.host_.resetBookkeeping, MenuPage::Bookkeeping);
    });
    table.lines.push_back({.label = "Reset the counts", .act = reset});
    table.lines.push_back(Opens("Back", MenuPage::Main));
    return table;
}

OperatorMenu::PageTable OperatorMenu::RecordsTable() const {
    PageTable table{.title = "RECORDS", .note = note_};
    table.lines.push_back({.label = "Fastest draws on record",
                           .value = std::to_string(host_.tableEntries ? host_.tableEntries() : 0),
                           .heading = true});
    table.lines.push_back(
        {.label = "Clearing keeps the history of every draw (draws.csv).", .heading = true});
    const Action clear = OnChoose([](OperatorMenu& menu) {
        menu.Ask("Clear the table of fastest draws?", menu.host_.clearTable, MenuPage::Records);
    });
    table.lines.push_back({.label = "Clear the fastest draws", .act = clear});
    table.lines.push_back(Opens("Back", MenuPage::Main));
    return table;
}

// The question; either answer goes back to the page asked from, "Yes" saying how it went once
// its file is written: at once when it was written at once, or when the answer comes (showing
// the bookkeeping's figures again), if the page still shows.
OperatorMenu::PageTable OperatorMenu::ConfirmTable() const {
    const auto answer = [](bool yes) {
        return OnChoose([yes](OperatorMenu& menu) {
            const MenuPage back = menu.confirmBack_;
            if (!yes || !menu.confirmed_) {
                menu.Show(back);
                return;
            }
            struct Answer {
                bool pageShown = false;
                std::optional<std::string> said;
            };
            const auto outcome = std::make_shared<Answer>();
            menu.confirmed_([&menu, back, outcome](const std::optional<std::string>& failed) {
                const std::string said = failed ? *failed : "Done.";
                if (!outcome->pageShown) {
                    outcome->said = said;
                    return;
                }
                if (!menu.open_ || menu.page_ != back) return;  // left meanwhile
                menu.note_ = said;
                if (back == MenuPage::Bookkeeping && menu.host_.bookkeeping)
                    menu.figures_ = menu.host_.bookkeeping();
            });
            menu.Show(back);
            outcome->pageShown = true;
            if (outcome->said) menu.note_ = *outcome->said;
        });
    };
    PageTable table{.title = "ARE YOU SURE?", .note = kMoveAndChoose};
    table.lines.push_back({.label = question_, .heading = true});
    table.lines.push_back({.label = "No", .act = answer(false)});
    table.lines.push_back({.label = "Yes", .act = answer(true)});
    return table;
}

}  // namespace bw
