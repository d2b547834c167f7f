#pragma once
// Windows, the OpenGL device and the event queue of an SDL2 session (StartSdlSession done).
// No SDL type in this header: the program entry builds on it. On X, keys and mouse buttons are
// timed by the server (platform/sdl/x11_event_times.h), checked once here.
#include "core/clock.h"
#include "core/window.h"

namespace bw {

class SdlWindowSystem final : public WindowSystem {
public:
    explicit SdlWindowSystem(Clock& clock);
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
};

}  // namespace bw
