/*
 * Builds SDL windows and the OpenGL device, and settles which kind of OpenGL context the program
 * uses. The constructor makes the event source, asks it to time input by the X server and by the
 * kernel, and prints any reason given. CreateDevice tries context kinds in order through
 * TryGlKinds and records the one that worked in glSettled_. From then on, every window and device
 * is prepared for that one kind. Each window or device is made under a DriverChatterHold, whose
 * Said() text is quoted when no device can be made.
 */
#include "platform/sdl/sdl_window_system.h"

#include <SDL.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/gl/gl_device.h"
#include "platform/sdl/driver_chatter.h"
#include "platform/sdl/gl_context_fallback.h"
#include "platform/sdl/sdl_event_source.h"
#include "platform/sdl/sdl_session.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/x11_monitor_watch.h"

namespace bw {

SdlWindowSystem::SdlWindowSystem(Clock& clock, GlApiChoice glApi) : glChoice_(glApi) {
    auto events = std::make_unique<SdlEventSource>(clock);
    std::string whyNot;
    // A failure with an empty reason prints nothing; only a stated reason is reported.
    if (!events->TimeInputByServer(whyNot) && !whyNot.empty())
        std::fprintf(stderr, "brasswood: %s: keys and buttons are timed when the game reads them\n",
                     whyNot.c_str());
    // Cleared so that the kernel step's reason is not mixed with the server step's; only that
    // reason is printed, not the call's result.
    whyNot.clear();
    events->TimeInputByKernel(whyNot);
    if (!whyNot.empty()) std::fprintf(stderr, "brasswood: %s\n", whyNot.c_str());
    events_ = std::move(events);
}

SdlWindowSystem::~SdlWindowSystem() = default;

std::unique_ptr<Window> SdlWindowSystem::OpenWindow(const WindowOptions& options) {
    DriverChatterHold hold(OnBareConsole());
    if (options.openGl)
        GlDevice::PrepareWindowAttributes(glSettled_ ? *glSettled_ : GlApisToTry(glChoice_)[0]);
    return std::make_unique<SdlWindow>(options);
}

std::unique_ptr<Window> SdlWindowSystem::OpenPictureWindow(const WindowOptions& options,
                                                           const ImageData* picture) {
    DriverChatterHold hold(OnBareConsole());
    return std::make_unique<SdlPictureWindow>(options, picture);
}

std::unique_ptr<Device> SdlWindowSystem::CreateDevice(Window& window, const DeviceParams& params) {
    std::unique_ptr<GlDevice> device;
    // Optional so the hold can be ended early, before Said() is read and before any line is
    // printed or the error is thrown.
    std::optional<DriverChatterHold> hold(std::in_place, OnBareConsole());
    const GlKindsTried tried = TryGlKinds(
        static_cast<SdlWindow&>(window),
        glSettled_ ? std::vector<GlApi>{*glSettled_} : GlApisToTry(glChoice_),
        GlWindowDepth::ForDrawingStraightIn, [&](std::string& whyNot) {
            try {
                device = GlDevice::Create(static_cast<SdlWindow&>(window).Handle(), params);
                return true;
            } catch (const GlContextRefused& refused) {
                whyNot = refused.refusal.reason;
                return false;
            }
        });
    hold.reset();
    if (!tried.made) {
        const std::string said = DriverChatterHold::Said();
        throw DeviceError("Cannot create the 3D device at " + std::to_string(params.width) + " x " +
                          std::to_string(params.height) + ": " + DescribeRefusals(tried.refusals) +
                          (said.empty() ? "" : " (the graphics driver said: " + said + ")"));
    }
    // Only the first device prints the ES line, and only when it ended up on OpenGL ES.
    if (!glSettled_ && device->Api() == GlApi::Es)
        std::fprintf(stderr, "brasswood: %s\n",
                     EsInUseLine(device->DriverVersion(), tried.refusals).c_str());
    glSettled_ = device->Api();
    return device;
}

namespace {
// Draws through the device onto another window by forwarding each call, with this window's handle,
// to the device's matching *Other method. It holds references, so the device and the window must
// outlive it.
class SdlWindowTarget final : public WindowTarget {
public:
    SdlWindowTarget(GlDevice& device, SdlWindow& window) : device_(device), window_(window) {}
    bool Begin(int& width, int& height) override {
        return device_.BeginOther(window_.Handle(), width, height);
    }
    void Present() override { device_.PresentOther(window_.Handle()); }
    void PresentAgain() override { device_.PresentOtherAgain(window_.Handle()); }

private:
    GlDevice& device_;
    SdlWindow& window_;
};
}  // namespace

std::unique_ptr<MonitorWatch> SdlWindowSystem::WatchMonitor(int display) {
    return WatchX11Monitor(display);
}

std::unique_ptr<WindowTarget> SdlWindowSystem::CreateWindowTarget(Device& device, Window& window) {
    auto* gl = dynamic_cast<GlDevice*>(&device);
    auto* sdl = dynamic_cast<SdlWindow*>(&window);
    // Null when the device is not a GlDevice or the window is not an SdlWindow.
    if (gl == nullptr || sdl == nullptr) return nullptr;
    return std::make_unique<SdlWindowTarget>(*gl, *sdl);
}

}  // namespace bw
