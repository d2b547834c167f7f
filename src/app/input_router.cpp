#include "app/input_router.h"

#include <string>

namespace bw {

bool InputRouter::FromMainWindow(const InputEvent& event) const {
    return parts_.mainWindow != nullptr && event.windowId == parts_.mainWindow->Id();
}

bool InputRouter::ToMenu(const MenuInput& input) {
    const bool attract = parts_.state.AttractMode && parts_.match.State() == MatchState::Attract;
    return parts_.menu.TakeInput(input, parts_.clock.TickMs(), parts_.options, attract);
}

void InputRouter::ToGame(const InputEvent& input, std::int16_t modifiers) {
    Match& match = parts_.match;
    match.SetInputTime(input.timeUs);
    parts_.records.OnKey(input);
    if (input.down)
        match.OnKeyDown(input.code, modifiers);
    else
        match.OnKeyUp(input.code, modifiers);
    match.SetInputTime(Match::kNoTime);
}

void InputRouter::Trace(std::string_view what, const InputEvent& event, std::string detail) {
    parts_.trace.Write(what, detail + " event_us=" + std::to_string(event.timeUs) +
                                 " stamp=" + std::string(StampSourceName(event.stamp)));
}

void InputRouter::OnKey(const InputEvent& key) {
    if (!FromMainWindow(key)) return;
    Window& window = *parts_.mainWindow;
    // Alt+Enter switches between full screen and a window; it is no key of the cabinet's.
    constexpr std::int16_t kEnter = 13, kAlt = 4;
    if (key.code == kEnter && (key.shift & kAlt) != 0 && key.down) {
        if (!key.repeat) {
            window.SetFullScreen(!window.FullScreen());
            if (parts_.backbox.IsOpen()) window.KeepPointer(true);  // the window's new size
        }
        return;
    }
    if (parts_.trace.On())
        Trace("key", key,
              std::to_string(key.code) + (key.down ? " down" : " up") +
                  (key.repeat ? " repeat" : "") + " shift=" + std::to_string(key.shift));
    if (ToMenu({.kind = MenuInput::Kind::Key,
                .code = key.code,
                .down = key.down,
                .repeat = key.repeat,
                .stamp = key.stamp}))
        return;
    ToGame(key, key.shift);
}

// A controller input bound to an action acts exactly as that action's key, with no modifier;
// like keys, only while the main window has the input focus.
void InputRouter::OnController(const InputEvent& input) {
    if (parts_.mainWindow == nullptr || !parts_.mainWindow->HasInputFocus()) return;
    if (parts_.trace.On())
        Trace("pad", input, std::to_string(input.code) + (input.down ? " down" : " up"));
    if (ToMenu({.kind = MenuInput::Kind::Controller,
                .code = input.code,
                .down = input.down,
                .repeat = input.repeat,
                .stamp = input.stamp}))
        return;
    ToGame(input, 0);
}

// Each button event is one buffered mouse event, and the buffer is read at once, in arrival
// order with the keys.
void InputRouter::OnMouseButton(const InputEvent& button) {
    if (!FromMainWindow(button)) return;
    if (ToMenu({.kind = MenuInput::Kind::MouseButton,
                .code = button.button,
                .down = button.down,
                .stamp = button.stamp}))
        return;
    parts_.mouse.PushButton(button.button, button.down);
    parts_.records.OnMouseButton(button);
    if (parts_.trace.On())
        Trace("mouse", button, std::to_string(button.button) + (button.down ? " down" : " up"));
    parts_.match.SetInputTime(button.timeUs);
    parts_.match.DrainMouseButtons();
    parts_.match.SetInputTime(Match::kNoTime);
}

// The mouse works again when the main window gets the focus back.
void InputRouter::OnFocus(const InputEvent& focus) {
    if (FromMainWindow(focus)) parts_.mouse.SetAcquired(focus.down);
    // A click on the backbox gives the focus straight back: the players' keys go to the game.
    if (parts_.backbox.Owns(focus.windowId) && focus.down && parts_.mainWindow)
        parts_.mainWindow->Focus();
}

// The main window's close box ends the game; the loading window's only hides that window.
void InputRouter::OnCloseRequest(const InputEvent& close) {
    if (FromMainWindow(close)) parts_.shutDown();
    if (parts_.loadingWindow != nullptr && close.windowId == parts_.loadingWindow->Id())
        parts_.loadingWindow->Hide();
}

void InputRouter::OnQuit(const InputEvent&) {
    parts_.shutDown();
}

}  // namespace bw
