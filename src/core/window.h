#pragma once
// Top-level windows and the system that makes them, their devices and their events. The SDL
// layer (platform/sdl) is the real one; the headless one (standins) runs the frame loop in
// tests without an X server.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/device.h"
#include "core/device_params.h"
#include "core/events.h"

namespace bw {

// A rectangle of the desktop, in pixels.
struct WindowArea {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const WindowArea&, const WindowArea&) = default;
};

struct WindowOptions {
    std::string caption;
    int clientWidth = 640;
    int clientHeight = 480;
    bool openGl = false;      // the window will carry the 3D device
    bool fullScreen = false;  // cover the whole desktop without a display mode change
    bool resizable = false;
    int display = -1;         // the monitor to open on (0 first); -1 the default one
    bool borderless = false;  // no frame, no taskbar entry (a cabinet's second screen)
    // Full screen on the monitor at this area instead of the display number (a monitor that
    // came back, which the display list may not know yet).
    std::optional<WindowArea> area{};
    friend bool operator==(const WindowOptions&, const WindowOptions&) = default;
};

class Window {
public:
    virtual ~Window() = default;
    virtual std::uint32_t Id() const = 0;  // the windowId its events carry
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Focus() = 0;
    virtual bool HasInputFocus() const = 0;
    virtual void ShowCursor(bool shown) = 0;
    // Refresh rate of the display the window is on, in Hz; 0 when unknown.
    virtual int RefreshRateHz() const = 0;
    // Vertical sync of the window's device: 1 waits for the display, 0 does not. False when
    // the driver refuses.
    virtual bool SetSwapInterval(int interval) = 0;
    virtual int SwapInterval() const = 0;
    // Full screen (the whole desktop of its monitor) or a window of the client size it was
    // opened with; the device scales and letterboxes its picture to either.
    virtual void SetFullScreen(bool fullScreen) = 0;
    virtual bool FullScreen() const = 0;
    // Draws the window's picture again (picture windows only).
    virtual void Paint() {}
    // Keeps the pointer inside the window (a second screen beside it is never wandered onto);
    // false lets it go.
    virtual void KeepPointer(bool keep) { (void)keep; }
};

// Another window drawn by a device made for the main window: the same context, pictures and
// meshes, presented on its own. Between Begin and Present the device draws into the window's
// own picture (overlay drawing, in the window's pixels); Present shows it without waiting for
// the display, and the device draws the main window's frame again.
class WindowTarget {
public:
    virtual ~WindowTarget() = default;
    // The window's drawable size now; false when it cannot be drawn into.
    virtual bool Begin(int& width, int& height) = 0;
    virtual void Present() = 0;
    // After Begin: shows the last picture presented again, nothing drawn.
    virtual void PresentAgain() { Present(); }
};

// One monitor followed while the game runs (the backbox's): whether it shows a picture now
// (switched off or unplugged, it does not), and where it is on the desktop.
class MonitorWatch {
public:
    virtual ~MonitorWatch() = default;
    // Looks at what changed since the last call; cheap when nothing did.
    virtual bool On() = 0;
    virtual WindowArea Area() const = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // A window, hidden until Show. Throws std::runtime_error naming the window when it cannot
    // be made.
    virtual std::unique_ptr<Window> OpenWindow(const WindowOptions& options) = 0;
    // A plain window that shows picture stretched over its client area (black without one).
    virtual std::unique_ptr<Window> OpenPictureWindow(const WindowOptions& options,
                                                      const ImageData* picture) = 0;
    // The 3D device drawing into window (opened with openGl). Throws DeviceError.
    virtual std::unique_ptr<Device> CreateDevice(Window& window, const DeviceParams& params) = 0;
    // device (made by CreateDevice) drawing into another window opened with openGl. Null when
    // this system cannot.
    virtual std::unique_ptr<WindowTarget> CreateWindowTarget(Device& device, Window& window) {
        (void)device;
        (void)window;
        return nullptr;
    }
    // Follows monitor `display`; null when this system cannot (the monitor is then taken to
    // stay as it is).
    virtual std::unique_ptr<MonitorWatch> WatchMonitor(int display) {
        (void)display;
        return nullptr;
    }
    virtual EventSource& Events() = 0;
};

}  // namespace bw
