#pragma once
// Windows without a screen: each is an id with a focus flag, a cursor flag and a swap interval;
// the device is a RecordingDevice; events come from a ScriptedEventSource on a virtual clock.
// The frame loop runs on it in tests exactly as on the real platform.
#include <functional>
#include <vector>

#include "core/window.h"
#include "standins/recording_device.h"
#include "standins/scripted_event_source.h"

namespace bw {

class HeadlessWindow final : public Window {
public:
    explicit HeadlessWindow(std::uint32_t id, WindowOptions options)
        : id_(id), options_(std::move(options)) {}
    ~HeadlessWindow() override {
        if (onClose) onClose(this);
    }
    // Told when the window goes (the system forgets it).
    std::function<void(HeadlessWindow*)> onClose;
    std::uint32_t Id() const override { return id_; }
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void Focus() override { focused = true; }
    bool HasInputFocus() const override { return focused; }
    void ShowCursor(bool on) override { cursorShown = on; }
    int RefreshRateHz() const override { return refreshRateHz; }
    bool SetSwapInterval(int interval) override {
        if (!vsyncAvailable && interval != 0) return false;
        swapInterval = interval;
        return true;
    }
    int SwapInterval() const override { return swapInterval; }
    void Paint() override { ++paints; }
    void KeepPointer(bool keep) override { pointerKept = keep; }
    void SetFullScreen(bool on) override { fullScreen = on; }
    bool FullScreen() const override { return fullScreen; }
    const WindowOptions& Options() const { return options_; }

    bool shown = false, focused = false, cursorShown = true, fullScreen = false;
    int refreshRateHz = 0;
    bool vsyncAvailable = false;  // as under Xvfb: a swap interval other than 0 is refused
    int swapInterval = 0;
    int paints = 0;
    bool pointerKept = false;

private:
    std::uint32_t id_;
    WindowOptions options_;
};

// Another window drawn by the recording device: counts its frames, drawn at the window's
// client size. A present may take virtual time (a display that makes it wait).
class HeadlessWindowTarget final : public WindowTarget {
public:
    HeadlessWindowTarget(VirtualClock& clock, HeadlessWindow& window)
        : clock_(clock), window_(window) {}
    bool Begin(int& width, int& height) override {
        width = window_.Options().clientWidth;
        height = window_.Options().clientHeight;
        ++begins;
        return !unusable;
    }
    void Present() override {
        ++presents;
        if (presentUs > 0) clock_.AdvanceUs(presentUs);
    }
    int begins = 0, presents = 0;
    std::int64_t presentUs = 0;
    bool unusable = false;  // Begin fails, as for a window that cannot be drawn into

private:
    VirtualClock& clock_;
    HeadlessWindow& window_;
};

// A monitor switched on and off by the test.
class HeadlessMonitorWatch final : public MonitorWatch {
public:
    bool On() override { return on; }
    WindowArea Area() const override { return area; }
    bool on = true;
    WindowArea area{1024, 0, 800, 300};
};

class HeadlessWindowSystem final : public WindowSystem {
public:
    explicit HeadlessWindowSystem(VirtualClock& clock) : clock_(clock), events_(clock) {}

    std::unique_ptr<Window> OpenWindow(const WindowOptions& options) override;
    std::unique_ptr<Window> OpenPictureWindow(const WindowOptions& options,
                                              const ImageData* picture) override;
    // The device is a RecordingDevice; the last one made is Device().
    std::unique_ptr<Device> CreateDevice(Window& window, const DeviceParams& params) override;
    std::unique_ptr<WindowTarget> CreateWindowTarget(Device& device, Window& window) override;
    std::unique_ptr<MonitorWatch> WatchMonitor(int display) override;
    EventSource& Events() override { return events_; }
    // The last monitor watch made (owned by whoever made it).
    HeadlessMonitorWatch* LastWatch() const { return watch_; }
    // The last window target made (owned by whoever made it).
    HeadlessWindowTarget* LastTarget() const { return target_; }

    ScriptedEventSource& Script() { return events_; }
    RecordingDevice* LastDevice() const { return device_; }
    // Windows open now, in the order they opened (owned by whoever opened them).
    const std::vector<HeadlessWindow*>& Opened() const { return opened_; }
    // Applied to each window as it opens.
    int refreshRateHz = 0;
    bool vsyncAvailable = false;
    // CreateDevice throws DeviceError, as for a driver that cannot make the device.
    bool failDevice = false;

private:
    VirtualClock& clock_;
    ScriptedEventSource events_;
    RecordingDevice* device_ = nullptr;
    HeadlessWindowTarget* target_ = nullptr;
    HeadlessMonitorWatch* watch_ = nullptr;
    std::vector<HeadlessWindow*> opened_;
    std::uint32_t nextId_ = 1;
};

}  // namespace bw
