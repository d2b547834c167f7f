/*
 * Keeps the backbox screen's borderless full-screen window on its monitor and draws it once per
 * main frame. Open starts watching the monitor and opens the window. Frame closes the window when
 * the monitor goes off and reopens it over the monitor's area when it comes back, then draws and
 * presents through the window's target. The window and its target are reset together. After the
 * opening present or a redraw, the device is put back in scene mode for the next main frame.
 */
#include "app/backbox_host.h"

#include "app/say.h"
#include "render/hud.h"

namespace bw {

BackboxHost::BackboxHost(WindowSystem& windows, EventTrace& trace, int display, int rotation)
    : windows_(windows), trace_(trace), display_(display), rotation_(rotation) {}

void BackboxHost::Open(const Scene& scene) {
    // A negative display means no backbox, and an already open window makes a second call do
    // nothing.
    if (display_ < 0 || window_) return;
    monitor_ = windows_.WatchMonitor(display_);
    OpenWindow(scene, std::nullopt);
}

void BackboxHost::OpenWindow(const Scene& scene, const std::optional<WindowArea>& area) {
    try {
        window_ = windows_.OpenWindow({.caption = "Brasswood Backbox",
                                       .clientWidth = area ? area->width : 640,
                                       .clientHeight = area ? area->height : 200,
                                       .fullScreen = true,
                                       .display = display_,
                                       .borderless = true,
                                       .area = area});
    } catch (const std::exception& error) {
        // On failure the monitor watch is dropped too, so Frame neither reopens nor draws
        // afterwards.
        Say(std::string("no backbox screen: ") + error.what());
        monitor_.reset();
        return;
    }
    // Without a target the window is useless, so both are dropped along with the watch.
    target_ = windows_.CreateWindowTarget(scene.device, *window_);
    if (!target_) {
        Say("no backbox screen: the device cannot draw a second window");
        window_.reset();
        monitor_.reset();
        return;
    }
    window_->Show();
    shown_.clear();
    // Input stays with the game's window rather than the new one.
    scene.mainWindow.Focus();
    scene.mainWindow.KeepPointer(true);
    int w = 0, h = 0;
    // One present on opening, then scene mode is restored because the backbox target was just
    // used.
    if (target_->Begin(w, h)) target_->Present();
    EnterSceneMode(scene.device, scene.state, scene.settings, scene.transforms);
    trace_.Write("backbox", "display=" + std::to_string(display_) + " size=" + std::to_string(w) +
                                "x" + std::to_string(h));
}

void BackboxHost::Frame(const Scene& scene, std::uint32_t nowMs, const FastestDraws& table) {
    if (monitor_) {
        const bool on = monitor_->On();
        // Monitor turned off: the target is released before the window it draws into.
        if (window_ && !on) {
            target_.reset();
            window_.reset();
            shown_.clear();
            scene.mainWindow.Focus();
            scene.mainWindow.KeepPointer(false);
            trace_.Write("backbox", "gone");
        } else if (!window_ && on) {
            OpenWindow(scene, monitor_->Area());
        }
    }
    if (!target_) return;
    int w = 0, h = 0;
    // A target that cannot begin a frame skips this frame; nothing is drawn or presented.
    if (!target_->Begin(w, h)) return;
    const BackboxFrame frame{.width = w,
                             .height = h,
                             .rotation = rotation_,
                             .nowMs = nowMs,
                             .table = &table,
                             .fonts = fonts_.For(scene.device, scene.reader, w, h, rotation_)};
    if (DrawBackboxIfChanged(scene.device, scene.assets, scene.state, frame, shown_)) {
        target_->Present();
        // The next main frame starts in scene mode, as the main frame leaves it.
        EnterSceneMode(scene.device, scene.state, scene.settings, scene.transforms);
    } else {
        // Nothing changed, so the last picture is shown again without drawing.
        target_->PresentAgain();
    }
    trace_.BackboxPresented();
}

bool BackboxHost::Owns(std::uint32_t windowId) const {
    return window_ != nullptr && window_->Id() == windowId;
}

void BackboxHost::Close() {
    target_.reset();
    window_.reset();
    monitor_.reset();
}

}  // namespace bw
