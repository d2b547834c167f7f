#pragma once
// SDL's event queue as the game's events: keys carry virtual-key codes and the modifier state,
// mouse buttons the game's button index. Every press is stamped with the best time there is:
// - the kernel's, where the game can read the device it came from (platform/evdev): keys and
//   buttons paired with the X server's raw event by their code, pads with SDL's joystick by
//   the device's path;
// - else the X server's time of the input (x11_event_times.h), for keys and mouse buttons;
// - else the monotonic clock when it is read.
// On a bare console (SDL's KMSDRM driver) no server sits between: the keys and mouse buttons
// are the kernel reader's own, which also finds keyboards plugged in later, and SDL's are
// dropped so that no press counts twice. The frame loop reads events as they arrive while it
// waits for its next slot, and the wait reads controllers every millisecond.
// Controllers come through here too (sdl_controllers.h): one SDL event may give several.
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/clock.h"
#include "core/events.h"
#include "platform/evdev/evdev_reader.h"
#include "platform/evdev/kernel_input_log.h"
#include "platform/sdl/sdl_controllers.h"
#include "platform/sdl/x11_event_times.h"

namespace bw {

class SdlEventSource final : public EventSource {
public:
    explicit SdlEventSource(Clock& clock) : clock_(clock) {}
    // Starts timing keys and buttons by the X server (once the display is open); false with
    // the reason when it cannot (an empty reason on other video drivers).
    bool TimeInputByServer(std::string& whyNot) { return serverTimes_.Start(clock_, whyNot); }
    // Starts reading the kernel's devices, where there are any. When some cannot be read, says
    // in whyNot what their presses are timed by instead and how to get the kernel's time.
    void TimeInputByKernel(std::string& whyNot);
    bool Poll(InputEvent& event) override;
    void WaitForEvent(std::int64_t timeoutUs) override;

private:
    struct PadStamp {
        std::int64_t timeUs = 0;
        StampSource source = StampSource::Read;
        bool lost = false;  // swallowed by an overflow: the press is void
    };
    void TakeConsoleInput();
    bool KernelStampForKey(const SDL_Event& e, std::uint16_t code, std::int64_t serverUs,
                           std::int64_t& stampUs);
    PadStamp StampPad(const SDL_Event& e, std::int64_t readUs);
    const std::string& PathOf(SDL_JoystickID which);

    Clock& clock_;
    X11EventTimes serverTimes_;
    SdlControllers controllers_;
    KernelInputLog kernelLog_;
    std::unique_ptr<EvdevReader> kernelReader_;  // null without kernel devices
    bool console_ = false;                       // no display server between the devices and us
    std::int16_t consoleModifiers_[3] = {};      // Shift, Ctrl, Alt keys held, on a console
    std::unordered_map<SDL_JoystickID, std::string> padPaths_;

    std::vector<InputEvent> pending_;  // events not yet taken, oldest first
    std::size_t nextPending_ = 0;
};

// SDL's mouse button number to the game's button index (-1 for none).
int MouseButtonIndex(Uint8 sdlButton);

// The game's event for one SDL event, stamped timeUs; false for events the game does not use.
bool TranslateSdlEvent(const SDL_Event& e, std::int64_t timeUs, InputEvent& out);

}  // namespace bw
