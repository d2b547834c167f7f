#pragma once
// Where each window event goes, in the order it arrived: the main window's keys, controller
// inputs and mouse buttons to the operator's menu while it is open (or to open it), otherwise
// to the records and then the match, stamped with their arrival time; focus to the mouse; a
// close box or the session's end to the shut-down. Another window's input never reaches the
// match.
#include <cstdint>
#include <functional>
#include <memory>

#include "app/backbox_host.h"
#include "app/event_trace.h"
#include "app/menu_station.h"
#include "app/records_station.h"
#include "core/buffered_mouse.h"
#include "core/clock.h"
#include "core/events.h"
#include "core/window.h"
#include "game/game_state.h"
#include "game/match.h"
#include "settings/game_options.h"

namespace bw {

class InputRouter final : public EventListener {
public:
    // The cabinet's parts, owned by the game loop and living as long as it does.
    struct Parts {
        const std::unique_ptr<Window>& mainWindow;  // null before start-up and after shut-down
        Window* const& loadingWindow;               // the loading window, or null
        BackboxHost& backbox;
        MenuStation& menu;
        Match& match;
        RecordsStation& records;
        BufferedMouse& mouse;
        EventTrace& trace;
        const GameOptions& options;  // in force
        const GameState& state;
        const Clock& clock;
        std::function<void()> shutDown;  // ends the program
    };
    explicit InputRouter(Parts parts) : parts_(std::move(parts)) {}

    void OnKey(const InputEvent& key) override;
    void OnMouseButton(const InputEvent& button) override;
    void OnFocus(const InputEvent& focus) override;
    void OnCloseRequest(const InputEvent& close) override;
    void OnQuit(const InputEvent& quit) override;
    void OnController(const InputEvent& input) override;

private:
    bool FromMainWindow(const InputEvent& event) const;
    bool ToMenu(const MenuInput& input);
    // A key, or a controller input standing for one, at the records and then the match.
    void ToGame(const InputEvent& input, std::int16_t modifiers);
    void Trace(std::string_view what, const InputEvent& event, std::string detail);

    Parts parts_;
};

}  // namespace bw
