/*
 * Opens headless windows and makes the headless device, window target and monitor watch. It keeps
 * only non-owning pointers to the last of each made and to every open window, for tests to
 * inspect. Each window takes the system's refresh rate and vsync flag at open and removes itself
 * from the open list when destroyed.
 */
#include "standins/headless_window_system.h"

#include <vector>

namespace bw {

std::unique_ptr<Window> HeadlessWindowSystem::OpenWindow(const WindowOptions& options) {
    // Ids start at 1 and go up by one per window, so they are not reused.
    auto window = std::make_unique<HeadlessWindow>(nextId_++, options);
    window->fullScreen = options.fullScreen;
    window->refreshRateHz = refreshRateHz;
    window->vsyncAvailable = vsyncAvailable;
    opened_.push_back(window.get());
    // Opened() therefore lists only windows that still exist.
    window->onClose = [this](HeadlessWindow* gone) { std::erase(opened_, gone); };
    return window;
}

std::unique_ptr<Window> HeadlessWindowSystem::OpenPictureWindow(const WindowOptions& options,
                                                                const ImageData*) {
    return OpenWindow(options);
}

std::unique_ptr<Device> HeadlessWindowSystem::CreateDevice(Window&, const DeviceParams&) {
    // failDevice stays set, so every call throws until the test clears it.
    if (failDevice) throw DeviceError("no device (a stand-in that cannot make one)");
    auto device = std::make_unique<RecordingDevice>();
    device_ = device.get();
    return device;
}

std::unique_ptr<WindowTarget> HeadlessWindowSystem::CreateWindowTarget(Device&, Window& window) {
    auto target =
        std::make_unique<HeadlessWindowTarget>(clock_, static_cast<HeadlessWindow&>(window));
    target_ = target.get();
    return target;
}

std::unique_ptr<MonitorWatch> HeadlessWindowSystem::WatchMonitor(int) {
    auto watch = std::make_unique<HeadlessMonitorWatch>();
    watch_ = watch.get();
    return watch;
}

}  // namespace bw
