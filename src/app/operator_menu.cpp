#include "app/operator_menu.h"

#include <algorithm>
#include <array>

#include "core/input_names.h"
#include "settings/settings_dialog_state.h"

namespace bw {
namespace {

// Virtual keys the menu moves with, whatever the cabinet's bindings.
constexpr int kVkEnter = 13, kVkEscape = 27, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;

// The sound test's lines: a rank's three calls share one line, played in turn.
struct SoundLine {
    const char* label;
    std::array<const char*, 3> files;  // below the program folder; one or three
    Channel channel;
    SoundGroup group;
    int Count() const { return files[1] == nullptr ? 1 : 3; }
};
constexpr std::array<SoundLine, 10> kSoundLines = {{
    {"Bell", {"sound fx/bell.mp3"}, Channel::Cue, SoundGroup::Effects},
    {"Coin", {"sound fx/coinup.mp3"}, Channel::Cue, SoundGroup::Effects},
    {"Cock gun", {"sound fx/cock gun.mp3"}, Channel::P1Cock, SoundGroup::Effects},
    {"Shot", {"sound fx/shot.mp3"}, Channel::P1Shot, SoundGroup::Effects},
    {"Fast call",
     {"sound fx/fast/fast1.mp3", "sound fx/fast/fast2.mp3", "sound fx/fast/fast3.mp3"},
     Channel::Cue,
     SoundGroup::Announcer},
    {"Medium call",
     {"sound fx/medium/medium1.mp3", "sound fx/medium/medium2.mp3", "sound fx/medium/medium3.mp3"},
     Channel::Cue,
     SoundGroup::Announcer},
    {"Slow call",
     {"sound fx/slow/slow1.mp3", "sound fx/slow/slow2.mp3", "sound fx/slow/slow3.mp3"},
     Channel::Cue,
     SoundGroup::Announcer},
    {"Intro", {"sound fx/intro.mp3"}, Channel::Cue, SoundGroup::Announcer},
    {"Game over", {"sound fx/gameover.mp3"}, Channel::Cue, SoundGroup::Announcer},
    {"Music", {"music/background.mp3"}, Channel::Music, SoundGroup::Music},
}};

// The option each volume line changes, in the order of the lines: on the sound test and the
// game settings alike.
constexpr std::array<int GameOptions::*, 3> kVolumeOptions = {
    &GameOptions::volumeMusic, &GameOptions::volumeAnnouncer, &GameOptions::volumeEffects};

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

std::string InputWords(const MenuInput& input) {
    if (input.kind == MenuInput::Kind::MouseButton) return MouseButtonName(input.code);
    const std::string name = InputName(input.code);
    return name.empty() ? "(none)" : name;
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

}  // namespace

const char* MenuPageName(MenuPage page) {
    switch (page) {
        case MenuPage::Main:
            return "main";
        case MenuPage::InputTest:
            return "input_test";
        case MenuPage::SoundTest:
            return "sound_test";
        case MenuPage::GameSettings:
            return "game_settings";
        case MenuPage::Bookkeeping:
            return "bookkeeping";
        case MenuPage::Records:
            return "records";
        case MenuPage::Confirm:
            return "confirm";
    }
    return "main";
}

OperatorMenu::OperatorMenu(const GameSettings& settings, OperatorMenuHost host)
    : settings_(settings), host_(std::move(host)) {}

void OperatorMenu::Open(const GameOptions& options, std::uint32_t /*nowMs*/) {
    if (open_) return;
    open_ = true;
    options_ = openedWith_ = options;
    if (host_.trace) host_.trace("open");
    Show(MenuPage::Main);
}

void OperatorMenu::Close() {
    if (!open_) return;
    if (page_ == MenuPage::SoundTest && host_.stopSounds) host_.stopSounds();
    open_ = false;
    awaitingServiceInput_ = false;
    if (host_.trace) host_.trace("close");
}

void OperatorMenu::Show(MenuPage page) {
    if (page_ == MenuPage::SoundTest && page != MenuPage::SoundTest && host_.stopSounds)
        host_.stopSounds();
    // Back on the main page the cursor stands on the page just left.
    const int from = static_cast<int>(page_) - static_cast<int>(MenuPage::InputTest);
    cursor_ = page == MenuPage::Main && from >= 0 && page_ != MenuPage::Confirm ? from : 0;
    page_ = page;
    heldCodes_.clear();
    heldButtons_ = 0;
    lastInput_.clear();
    bothHeldSinceMs_.reset();
    awaitingServiceInput_ = false;
    if (page != MenuPage::Confirm) note_.clear();
    if (host_.trace) host_.trace(std::string("page=") + MenuPageName(page));
}

void OperatorMenu::Apply() {
    if (host_.applyOptions) host_.applyOptions(options_);
}

OperatorMenu::Move OperatorMenu::MoveOf(const MenuInput& input) const {
    if (!input.down) return Move::None;
    if (input.kind == MenuInput::Kind::MouseButton) {
        if (input.code == settings_.BtnP1Cock) return Move::Down;
        if (input.code == settings_.BtnP1Fire && !input.repeat) return Move::Choose;
        return Move::None;
    }
    if (input.kind == MenuInput::Kind::Key) {
        switch (input.code) {
            case kVkUp:
                return Move::Up;
            case kVkDown:
                return Move::Down;
            case kVkLeft:
                return Move::Left;
            case kVkRight:
                return Move::Right;
            case kVkEnter:
                return input.repeat ? Move::None : Move::Choose;
            case kVkEscape:
                return input.repeat ? Move::None : Move::Back;
            default:
                break;
        }
    }
    if (input.code == settings_.KeyP1Cock) return Move::Down;
    if (input.code == settings_.KeyP1Fire) return input.repeat ? Move::None : Move::Choose;
    if (input.code == settings_.KeyExit) return input.repeat ? Move::None : Move::Back;
    return Move::None;
}

bool OperatorMenu::OnInput(const MenuInput& input, std::uint32_t nowMs) {
    if (!open_) return false;
    const bool service = input.kind != MenuInput::Kind::MouseButton && input.down &&
                         !input.repeat && input.code == options_.serviceInput;
    if (awaitingServiceInput_) {
        if (input.kind == MenuInput::Kind::MouseButton || !input.down || input.repeat) return false;
        awaitingServiceInput_ = false;
        if (input.kind == MenuInput::Kind::Key && input.code == kVkEscape) return false;
        options_.serviceInput = static_cast<std::int16_t>(input.code);
        return false;
    }
    if (page_ == MenuPage::InputTest) {
        if (service) {
            Show(MenuPage::Main);
            return false;
        }
        InputTestInput(input, nowMs);
        return false;
    }
    if (service) {
        Close();
        return true;
    }
    const int count = LineCount();
    switch (MoveOf(input)) {
        case Move::None:
            break;
        case Move::Up:
            if (count > 0) cursor_ = (cursor_ + count - 1) % count;
            break;
        case Move::Down:
            if (count > 0) cursor_ = (cursor_ + 1) % count;
            break;
        case Move::Left:
            Choose(-1);
            break;
        case Move::Right:
            Choose(+1);
            break;
        case Move::Choose:
            Choose(0);
            break;
        case Move::Back:
            if (page_ == MenuPage::Main) {
                Close();
                return true;
            }
            Show(page_ == MenuPage::Confirm ? confirmBack_ : MenuPage::Main);
            break;
    }
    return !open_;
}

void OperatorMenu::InputTestInput(const MenuInput& input, std::uint32_t nowMs) {
    if (input.kind == MenuInput::Kind::MouseButton) {
        const unsigned bit = input.code >= 0 && input.code < 32 ? 1u << input.code : 0u;
        heldButtons_ = input.down ? heldButtons_ | bit : heldButtons_ & ~bit;
    } else if (input.down) {
        if (std::find(heldCodes_.begin(), heldCodes_.end(), input.code) == heldCodes_.end())
            heldCodes_.push_back(input.code);
    } else {
        std::erase(heldCodes_, input.code);
    }
    if (input.down && !input.repeat) {
        lastInput_ = InputWords(input);
        if (host_.trace) host_.trace("input " + lastInput_);
    }
    const auto held = [&](int code, int button) {
        return std::find(heldCodes_.begin(), heldCodes_.end(), code) != heldCodes_.end() ||
               (button >= 0 && button < 32 && (heldButtons_ & (1u << button)) != 0);
    };
    const bool both = held(settings_.KeyP1Cock, settings_.BtnP1Cock) &&
                      held(settings_.KeyP1Fire, settings_.BtnP1Fire);
    if (!both) {
        bothHeldSinceMs_.reset();
    } else if (!bothHeldSinceMs_) {
        bothHeldSinceMs_ = nowMs;
    }
}

void OperatorMenu::Tick(std::uint32_t nowMs) {
    if (open_ && page_ == MenuPage::InputTest && bothHeldSinceMs_ &&
        nowMs - *bothHeldSinceMs_ >= kInputTestLeaveHoldMs)
        Show(MenuPage::Main);
}

void OperatorMenu::Ask(const std::string& question, std::function<std::optional<std::string>()> act,
                       MenuPage back) {
    question_ = question;
    confirmed_ = std::move(act);
    confirmBack_ = back;
    note_.clear();
    Show(MenuPage::Confirm);
}

int OperatorMenu::LineCount() const {
    switch (page_) {
        case MenuPage::Main:
            return 6;
        case MenuPage::InputTest:
            return 0;
        case MenuPage::SoundTest:
            return static_cast<int>(kSoundLines.size()) + 3 + 1;
        case MenuPage::GameSettings:
            return 10;
        case MenuPage::Bookkeeping:
        case MenuPage::Records:
        case MenuPage::Confirm:
            return 2;
    }
    return 0;
}

// The chosen line acts: direction 0 is choosing it, -1 and +1 the arrows beside it.
void OperatorMenu::Choose(int direction) {
    const int at = cursor_;
    switch (page_) {
        case MenuPage::Main: {
            if (direction != 0) return;
            constexpr std::array<MenuPage, 5> kPages = {MenuPage::InputTest, MenuPage::SoundTest,
                                                        MenuPage::GameSettings,
                                                        MenuPage::Bookkeeping, MenuPage::Records};
            if (at < static_cast<int>(kPages.size())) {
                Show(kPages[static_cast<std::size_t>(at)]);
            } else {
                Close();
            }
            return;
        }
        case MenuPage::InputTest:
            return;
        case MenuPage::SoundTest: {
            const int sounds = static_cast<int>(kSoundLines.size());
            if (at < sounds) {
                const SoundLine& line = kSoundLines[static_cast<std::size_t>(at)];
                int& next = callShown_[static_cast<std::size_t>(at)];
                if (direction != 0) {
                    next = (next + direction + line.Count()) % line.Count();
                } else if (host_.playSound) {
                    host_.playSound({line.label, line.files[static_cast<std::size_t>(next)],
                                     line.channel, line.group});
                    next = (next + 1) % line.Count();
                }
            } else if (at <= sounds + 2) {
                int& v = options_.*kVolumeOptions[static_cast<std::size_t>(at - sounds)];
                v = SteppedVolume(v, direction);
                Apply();
            } else if (direction == 0) {
                Show(MenuPage::Main);
            }
            return;
        }
        case MenuPage::GameSettings: {
            switch (at) {
                case 0:
                case 1:
                case 2: {
                    int& v = options_.*kVolumeOptions[static_cast<std::size_t>(at)];
                    v = SteppedVolume(v, direction);
                    break;
                }
                case 3:
                    options_.freePlay = !options_.freePlay;
                    break;
                case 4:
                    options_.coinsPerCredit = SteppedCoins(options_.coinsPerCredit, direction);
                    break;
                case 5:
                    options_.attractSounds = !options_.attractSounds;
                    break;
                case 6:
                    options_.visualBell = !options_.visualBell;
                    break;
                case 7:
                    options_.captions = !options_.captions;
                    break;
                case 8:
                    if (direction == 0) awaitingServiceInput_ = true;
                    return;
                default:
                    if (direction == 0) Show(MenuPage::Main);
                    return;
            }
            Apply();
            return;
        }
        case MenuPage::Bookkeeping:
            if (direction != 0) return;
            if (at == 0) {
                Ask("Reset every count to zero?", host_.resetBookkeeping, MenuPage::Bookkeeping);
            } else {
                Show(MenuPage::Main);
            }
            return;
        case MenuPage::Records:
            if (direction != 0) return;
            if (at == 0) {
                Ask("Clear the table of fastest draws?", host_.clearTable, MenuPage::Records);
            } else {
                Show(MenuPage::Main);
            }
            return;
        case MenuPage::Confirm: {
            if (direction != 0) return;
            std::string said;
            if (at == 1 && confirmed_) {
                const std::optional<std::string> failed = confirmed_();
                said = failed ? *failed : "Done.";
            }
            Show(confirmBack_);
            note_ = said;
            return;
        }
    }
}

MenuView OperatorMenu::View() const {
    MenuView view;
    int choosable = 0;  // the cursor counts only the lines that can be chosen
    const auto item = [&](std::string label, std::string value = {}) {
        const bool selected = choosable++ == cursor_;
        view.lines.push_back(
            {.label = std::move(label), .value = std::move(value), .selected = selected});
    };
    const std::string service = InputName(options_.serviceInput);
    const std::string next = "Cock or arrows: next line.  Fire or Enter: choose.";
    switch (page_) {
        case MenuPage::Main:
            view.title = "OPERATOR'S MENU";
            for (const char* label :
                 {"Input test", "Sound test", "Game settings", "Bookkeeping", "Records", "Exit"})
                item(label);
            view.note = next;
            break;
        case MenuPage::InputTest: {
            view.title = "INPUT TEST";
            const auto held = [&](int code) {
                return code != 0 &&
                       std::find(heldCodes_.begin(), heldCodes_.end(), code) != heldCodes_.end();
            };
            for (const InputRow& row : kInputRows) {
                const int code = settings_.*row.key;
                view.lines.push_back({.label = ActionLabel(row.label),
                                      .value = InputRowKeyText(row, settings_),
                                      .lit = held(code)});
            }
            const std::pair<const char*, std::int16_t> buttons[] = {
                {"P1 Cock Gun", settings_.BtnP1Cock},
                {"P1 Fire", settings_.BtnP1Fire},
                {"P2 Cock Gun", settings_.BtnP2Cock},
                {"P2 Fire", settings_.BtnP2Fire}};
            for (const auto& [label, button] : buttons)
                view.lines.push_back(
                    {.label = std::string(label) + " (mouse)",
                     .value = MouseButtonName(button),
                     .lit = button >= 0 && button < 32 && (heldButtons_ & (1u << button)) != 0});
            view.lines.push_back({.label = "Last input",
                                  .value = lastInput_.empty() ? "-" : lastInput_,
                                  .lit = !heldCodes_.empty() || heldButtons_ != 0,
                                  .heading = true});
            view.note = "To leave: " + (service.empty() ? std::string() : service + ", or ") +
                        "hold P1 cock and fire 2 s";
            break;
        }
        case MenuPage::SoundTest:
            view.title = "SOUND TEST";
            for (std::size_t i = 0; i < kSoundLines.size(); ++i)
                item(kSoundLines[i].label, kSoundLines[i].Count() == 1
                                               ? std::string()
                                               : std::to_string(callShown_[i] + 1) + " of " +
                                                     std::to_string(kSoundLines[i].Count()));
            item("Music volume", Percent(options_.volumeMusic));
            item("Announcer volume", Percent(options_.volumeAnnouncer));
            item("Effects volume", Percent(options_.volumeEffects));
            item("Back");
            view.note = "Fire or Enter: play.  Left and right: volume, call.";
            break;
        case MenuPage::GameSettings:
            view.title = "GAME SETTINGS";
            item("Music volume", Percent(options_.volumeMusic));
            item("Announcer volume", Percent(options_.volumeAnnouncer));
            item("Effects volume", Percent(options_.volumeEffects));
            item("Free play", OnOff(options_.freePlay));
            item("Coins per credit", std::to_string(options_.coinsPerCredit));
            item("Attract sounds", OnOff(options_.attractSounds));
            item("Visual bell", OnOff(options_.visualBell));
            item("Captions", OnOff(options_.captions));
            item("Service input", awaitingServiceInput_ ? "Press an input..."
                                                        : (service.empty() ? "(none)" : service));
            item("Back");
            view.note = "Saved to options.ini when the menu closes.";
            break;
        case MenuPage::Bookkeeping:
            view.title = "BOOKKEEPING";
            if (host_.bookkeeping)
                for (MenuLine line : host_.bookkeeping()) {
                    line.heading = true;
                    view.lines.push_back(std::move(line));
                }
            item("Reset the counts");
            item("Back");
            view.note = note_;
            break;
        case MenuPage::Records:
            view.title = "RECORDS";
            view.lines.push_back(
                {.label = "Fastest draws on record",
                 .value = std::to_string(host_.tableEntries ? host_.tableEntries() : 0),
                 .heading = true});
            view.lines.push_back({.label = "Clearing keeps the history of every draw (draws.csv).",
                                  .value = "",
                                  .heading = true});
            item("Clear the fastest draws");
            item("Back");
            view.note = note_;
            break;
        case MenuPage::Confirm:
            view.title = "ARE YOU SURE?";
            view.lines.push_back({.label = question_, .value = "", .heading = true});
            item("No");
            item("Yes");
            view.note = next;
            break;
    }
    return view;
}

}  // namespace bw
