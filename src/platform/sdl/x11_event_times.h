#pragma once
// Keys and mouse buttons timed by the X server. Every X key and button event carries the
// server's time in milliseconds, which on a local X server is CLOCK_MONOTONIC, the game's own
// clock: the moment the input reached the machine, whatever the frame loop was doing. SDL hands
// the raw X event over as a window-manager event just before the key or button event it turns
// into, in the same pump; each SDL event is paired with the raw one just before it.
//
// The pairing is not one to one (a click right after the focus comes has no SDL event, a key an
// input method takes may have no raw event, and SDL makes some key events up itself): an SDL
// event without its raw event keeps the time it was read. Other video drivers, and an X server
// whose clock is not ours (a remote display), keep the read time for every event.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/clock.h"

namespace bw {

// The server time serverMs (milliseconds, 32 bits, wrapping) of an event read at readUs, in
// microseconds on the read's clock: the middle of the span the input may lie in (spanUs from
// the start of its millisecond), never after the read. False when it is not plausible: after
// the read, or more than 2 s before it.
bool ServerTimeToUs(std::uint32_t serverMs, std::int64_t readUs, std::int64_t& stampUs,
                    std::int64_t spanUs = 1000);

// The span a server time in milliseconds stands for: the server truncates its clock to the
// millisecond, and reads the kernel's coarse clock (a tick behind) where the coarse clock's
// resolution is a millisecond or finer, as the X.Org server does.
std::int64_t ServerTimeSpanUs();

// Whether a server time taken by a round trip between beforeUs and afterUs agrees with our
// clock within a millisecond.
bool ServerClockAgrees(std::uint32_t serverMs, std::int64_t beforeUs, std::int64_t afterUs);

class X11EventTimes {
public:
    // Asks SDL for the raw events when it runs on X and the server's clock is this machine's;
    // otherwise stays off and says why in whyNot (empty when SDL does not run on X).
    bool Start(const Clock& clock, std::string& whyNot);
    bool Active() const { return active_; }

    // Takes note of a window-manager event (the message lives only until the next poll).
    void Note(const SDL_Event& event);
    // For an SDL key or mouse button event read at readUs: the server's time of its raw event,
    // in microseconds, and the kernel's code of the key or button (an X server reading the
    // kernel's devices numbers keys as the kernel does, plus 8). False (the read time stands)
    // when it has none.
    bool Stamp(const SDL_Event& event, std::int64_t readUs, std::int64_t& stampUs,
               std::uint16_t& kernelCode);

private:
    struct RawInput {
        int type = 0;              // KeyPress, KeyRelease, ButtonPress or ButtonRelease
        unsigned long window = 0;  // the X window it was reported on
        unsigned long keysym = 0;  // level-0 keysym of a key
        unsigned int keycode = 0;  // the X server's number of the key
        unsigned int button = 0;   // X button number
        std::uint32_t timeMs = 0;  // the server's time
    };
    unsigned long XWindowOf(std::uint32_t sdlWindowId);

    bool active_ = false;
    std::int64_t spanUs_ = 1000;
    bool noted_ = false;
    RawInput last_;
    std::unordered_map<std::uint32_t, unsigned long> windows_;  // SDL window id -> X window
};

}  // namespace bw
