#pragma once
// SDL's event queue as the game's events: keys carry virtual-key codes and the modifier state,
// mouse buttons the game's button index. Keys and mouse buttons are stamped with the X
// server's time of the input where it has one (x11_event_times.h), every other event with the
// monotonic clock when it is read; the frame loop reads events as they arrive while it waits
// for its next slot, and the wait reads controllers every millisecond.
// Controllers come through here too (sdl_controllers.h): one SDL event may give several.
#include <SDL.h>

#include <cstddef>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/events.h"
#include "platform/sdl/sdl_controllers.h"
#include "platform/sdl/x11_event_times.h"

namespace bw {

class SdlEventSource final : public EventSource {
public:
    explicit SdlEventSource(Clock& clock) : clock_(clock) {}
    // Starts timing keys and buttons by the X server (once the display is open); false with
    // the reason when it cannot (an empty reason on other video drivers).
    bool TimeInputByServer(std::string& whyNot) { return serverTimes_.Start(clock_, whyNot); }
    bool Poll(InputEvent& event) override;
    void WaitForEvent(std::int64_t timeoutUs) override;

private:
    Clock& clock_;
    X11EventTimes serverTimes_;
    SdlControllers controllers_;
    std::vector<InputEvent> pending_;  // controller events not yet taken, oldest first
    std::size_t nextPending_ = 0;
};

// SDL's mouse button number to the game's button index (-1 for none).
int MouseButtonIndex(Uint8 sdlButton);

// The game's event for one SDL event, stamped timeUs; false for events the game does not use.
bool TranslateSdlEvent(const SDL_Event& e, std::int64_t timeUs, InputEvent& out);

}  // namespace bw
