/*
 * Runs the operator's menu as a set of pages. Open copies the options in force and shows the main
 * page. OnInput turns each input into a move on the current page, and Show resets the per-page
 * state on every change. Lines come from Table, and the cursor counts only lines that have an
 * action, in LineCount, Choose and View alike. The input test page instead records held inputs,
 * and Tick leaves it once player one's cock and fire have been held long enough.
 */
#include "app/operator_menu.h"

#include <algorithm>

namespace bw {
namespace {

// Virtual keys the menu moves with, whatever the cabinet's bindings.
constexpr int kVkEnter = 13, kVkEscape = 27, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;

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
    // options_ is the working copy the pages edit; openedWith_ keeps the options as they were at
    // opening.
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
    // Back on the main page the cursor stands on the line of the page just left.
    cursor_ = 0;
    if (page == MenuPage::Main)
        for (std::size_t i = 0; i < kPageLines.size(); ++i)
            if (kPageLines[i].second == page_) cursor_ = static_cast<int>(i);
    page_ = page;
    // Held inputs, the last input and the hold timer belong to the input test, so every page
    // change starts them afresh; a pending capture of a new service input is dropped too.
    heldCodes_.clear();
    heldButtons_ = 0;
    lastInput_.clear();
    bothHeldSinceMs_.reset();
    awaitingServiceInput_ = false;
    if (page != MenuPage::Confirm) note_.clear();
    if (page == MenuPage::Bookkeeping && host_.bookkeeping) figures_ = host_.bookkeeping();
    if (host_.trace) host_.trace(std::string("page=") + MenuPageName(page));
}

void OperatorMenu::Apply() {
    if (host_.applyOptions) host_.applyOptions(options_);
}

// A mouse button moves only as player one's cock button (Down) or fire button (Choose, ignoring
// repeats). Keys try the arrows, Enter and Escape first. Other non-mouse inputs fall to player
// one's cock, fire and exit bindings. Choose and Back ignore auto-repeat, but Up and Down repeat.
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
    // A fresh press of the service input; a mouse button never counts as one.
    const bool service = input.kind != MenuInput::Kind::MouseButton && input.down &&
                         !input.repeat && input.code == options_.serviceInput;
    // While a new service input is awaited, the next fresh non-mouse press becomes it, except
    // Escape, which cancels. Releases, repeats and mouse buttons are ignored, and the menu stays
    // open.
    if (awaitingServiceInput_) {
        if (input.kind == MenuInput::Kind::MouseButton || !input.down || input.repeat) return false;
        awaitingServiceInput_ = false;
        if (input.kind == MenuInput::Kind::Key && input.code == kVkEscape) return false;
        options_.serviceInput = static_cast<std::int16_t>(input.code);
        return false;
    }
    // On the input test every input is recorded instead of moving the cursor, and the service
    // input goes back to the main page instead of closing.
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
    switch (MoveOf(input)) {
        case Move::None:
            break;
        case Move::Up:
            // Wraps around: with 4 lines, Up from 0 gives (0 + 4 - 1) % 4 = 3, and Down from 3
            // gives 0; a page with no choosable line leaves the cursor where it is.
            if (const int count = LineCount(); count > 0) cursor_ = (cursor_ + count - 1) % count;
            break;
        case Move::Down:
            if (const int count = LineCount(); count > 0) cursor_ = (cursor_ + 1) % count;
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
        // Buttons are a 32-bit mask, and codes outside 0 to 31 map to no bit. Other codes are kept
        // in a list without duplicates, so repeats add nothing.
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
        lastStamp_ = input.stamp;
        if (host_.trace) host_.trace("input " + lastInput_);
    }
    const auto held = [&](int code, int button) {
        return std::find(heldCodes_.begin(), heldCodes_.end(), code) != heldCodes_.end() ||
               (button >= 0 && button < 32 && (heldButtons_ & (1u << button)) != 0);
    };
    const bool both = held(settings_.KeyP1Cock, settings_.BtnP1Cock) &&
                      held(settings_.KeyP1Fire, settings_.BtnP1Fire);
    // The hold starts at the first input that finds both held and resets as soon as either is
    // released. Tick measures it, since no new input may arrive while both are held.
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

void OperatorMenu::Ask(const std::string& question, std::function<void(OperatorMenuHost::Done)> act,
                       MenuPage back) {
    question_ = question;
    confirmed_ = std::move(act);
    confirmBack_ = back;
    note_.clear();
    Show(MenuPage::Confirm);
}

int OperatorMenu::LineCount() const {
    const PageTable table = Table();
    return static_cast<int>(std::count_if(table.lines.begin(), table.lines.end(),
                                          [](const Line& line) { return line.act != nullptr; }));
}

// The line under the cursor acts: direction 0 is choosing it, -1 and +1 the arrows beside it.
void OperatorMenu::Choose(int direction) {
    // Only lines with an action count: with lines [X without action, A, B], cursor 1 picks B.
    const PageTable table = Table();
    int choosable = 0;
    for (const Line& line : table.lines)
        if (line.act && choosable++ == cursor_) {
            line.act(*this, direction);
            return;
        }
}

MenuView OperatorMenu::View() const {
    PageTable table = Table();
    MenuView view;
    view.title = std::move(table.title);
    view.note = std::move(table.note);
    int choosable = 0;  // the cursor counts only the lines that can be chosen
    // Counted exactly as in Choose, so the line drawn as selected is the one that acts.
    for (Line& line : table.lines)
        view.lines.push_back({.label = std::move(line.label),
                              .value = std::move(line.value),
                              .selected = line.act && choosable++ == cursor_,
                              .lit = line.lit,
                              .heading = line.heading});
    return view;
}

}  // namespace bw
