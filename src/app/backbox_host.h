#pragma once
// The backbox screen's window for the life of the game: opened full screen on its monitor
// without taking the focus from the main window, closed when that monitor goes dark or is
// unplugged and opened again when it comes back, and drawn after each main frame (only when
// what it shows changed; otherwise its last picture is shown again).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/event_trace.h"
#include "core/asset_reader.h"
#include "core/device.h"
#include "core/window.h"
#include "game/game_state.h"
#include "records/fastest_draws.h"
#include "render/backbox_screen.h"
#include "scene/graphics_device.h"
#include "scene/scene_assets.h"
#include "settings/game_settings.h"

namespace bw {

class BackboxHost {
public:
    // What it draws with and from, all living as long as the main window.
    struct Scene {
        Device& device;
        Window& mainWindow;
        const SceneAssets& assets;
        const GameState& state;
        const GameSettings& settings;
        Transforms& transforms;
        const AssetReader& reader;  // the fonts
    };

    // display: the monitor (-1: no backbox); rotation: how far its picture is turned clockwise.
    BackboxHost(WindowSystem& windows, EventTrace& trace, int display, int rotation);

    // At start-up, once the main window shows. A window or target that cannot be made is said
    // on standard error, and the game plays without a backbox.
    void Open(const Scene& scene);
    // After the main frame: follows the monitor, then draws or shows the last picture again.
    void Frame(const Scene& scene, std::uint32_t nowMs, const FastestDraws& table);
    // The backbox window's own events: a click on it gives the focus back to the main window.
    bool Owns(std::uint32_t windowId) const;
    bool IsOpen() const { return window_ != nullptr; }
    void Close();

private:
    void OpenWindow(const Scene& scene, const std::optional<WindowArea>& area);

    WindowSystem& windows_;
    EventTrace& trace_;
    const int display_;
    const int rotation_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<WindowTarget> target_;
    std::unique_ptr<MonitorWatch> monitor_;  // its monitor switched off and on again
    std::string shown_;                      // what the last picture shows
    BackboxFonts fonts_;                     // sized for the backbox's monitor
};

}  // namespace bw
