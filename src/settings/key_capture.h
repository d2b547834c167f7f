#pragma once
// The key capture window as behaviour without a window: which action a captured key
// goes to (DefineTarget), what Captured shows, whether the window is open, and StoreCapturedKey.
// The drawing layer shows and hides the real window when IsOpen() changes.
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/game_options.h"
#include "settings/game_settings.h"

namespace bw {

// Action tags of the Define buttons (DefineTarget values).
inline constexpr std::string_view kTagP1Cock = "p1cock";
inline constexpr std::string_view kTagP1Fire = "p1fire";
inline constexpr std::string_view kTagP2Cock = "p2cock";
inline constexpr std::string_view kTagP2Fire = "p2fire";
inline constexpr std::string_view kTagStart1 = "start1";
inline constexpr std::string_view kTagStart2 = "start2";
inline constexpr std::string_view kTagCoinUp = "coinup";
inline constexpr std::string_view kTagViewChange = "viewchange";
inline constexpr std::string_view kTagExitKey = "exitkey";
inline constexpr std::string_view kTagServiceInput = "service";  // options: the operator's menu

class KeyCapture {
public:
    // Captured keys go into settings (the service input into options, when given) at once;
    // they reach the files only when the dialog saves.
    explicit KeyCapture(GameSettings& settings, GameOptions* options = nullptr)
        : settings_(settings), options_(options) {}

    // A Define button: DefineTarget = tag, then the window opens with an empty Captured; if it is
    // already open it keeps its label and is only brought to the front.
    void Define(std::string_view tag);

    // Key-down while the window has the keyboard: Captured = the virtual-key code in decimal.
    void KeyDown(std::int16_t virtualKey);
    // Key-up, and the close box: both store the key shown.
    void KeyUp() { StoreCapturedKey(); }
    // A controller input pressed (controller_input.h): Captured = its code in decimal, as for a
    // key. Only the release of the input shown stores it: other inputs' releases (a trigger
    // let go that was held before Define) do not end the capture.
    void ControllerDown(std::int16_t code);
    void ControllerUp(std::int16_t code);
    void Close() { StoreCapturedKey(); }

    // Stores Captured into the setting named by DefineTarget (read now, not when the window
    // opened), then closes the window. An empty label or an unknown tag stores nothing; a window
    // that is already closed does nothing.
    void StoreCapturedKey();

    bool IsOpen() const { return open_; }
    const std::string& Captured() const { return captured_; }
    const std::string& DefineTarget() const { return defineTarget_; }
    // The input Captured shows, in words ("A", "Pad 1 Button 3"); "" while it shows none.
    std::string Label1Words() const;

    // Bumped by every Define, so the drawing layer knows to bring the window to the front.
    int ShowRequests() const { return showRequests_; }

private:
    GameSettings& settings_;
    GameOptions* options_;
    std::string defineTarget_;  // empty until the first Define
    std::string captured_;
    bool open_ = false;
    int showRequests_ = 0;
};

}  // namespace bw
