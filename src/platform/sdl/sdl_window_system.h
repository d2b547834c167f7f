#pragma once
// Windows, the OpenGL device and the event queue of an SDL2 session (StartSdlSession done).
// No SDL type in this header: the program entry builds on it. On X, keys and mouse buttons are
// timed by the server (platform/sdl/x11_event_times.h), checked once here.
//
// The device's kind of OpenGL context is settled by the first device made: desktop OpenGL 3.3
// core, else OpenGL ES 3.0 (one line says so, naming what the driver gave), unless the player
// asked for one alone. The window is made again for the second kind; later windows are made
// for the kind settled.
#include <optional>

#include "core/clock.h"
#include "core/window.h"
#include "platform/gl/gl_api.h"

namespace bw {

class SdlWindowSystem final : public WindowSystem {
public:
    explicit SdlWindowSystem(Clock& clock, GlApiChoice glApi = GlApiChoice::Either);
    ~SdlWindowSystem() override;
    std::unique_ptr<Window> OpenWindow(const WindowOptions& options) override;
    std::unique_ptr<Window> OpenPictureWindow(const WindowOptions& options,
                                              const ImageData* picture) override;
    std::unique_ptr<Device> CreateDevice(Window& window, const DeviceParams& params) override;
    std::unique_ptr<WindowTarget> CreateWindowTarget(Device& device, Window& window) override;
    std::unique_ptr<MonitorWatch> WatchMonitor(int display) override;
    EventSource& Events() override { return *events_; }

private:
    std::unique_ptr<EventSource> events_;
    GlApiChoice glChoice_;
    std::optional<GlApi> glSettled_;
};

}  // namespace bw
