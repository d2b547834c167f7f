#pragma once
// The game's input and window events, stamped where they enter, and the source they come from.
// No platform type appears here: the SDL layer (platform/sdl) is the real source, the scripted
// source (standins) plays events in virtual time.
#include <cstdint>
#include <string_view>

namespace bw {

enum class EventKind : std::uint8_t {
    Key,          // code, shift, down, repeat
    MouseButton,  // button, down
    Focus,        // down = gained
    Close,        // the window's close box
    Quit,         // the session asks the program to end
    Controller,   // code (a controller input, core/controller_input.h), down; no window
};

// Where an event's time stamp comes from: the kernel's time of the input (when its driver
// handed it over), the display server's time of the input (when it reached the server), or
// the moment the program read it.
enum class StampSource : std::uint8_t { Read, Server, Kernel };
std::string_view StampSourceName(StampSource source);  // "read", "server", "kernel"

struct InputEvent {
    EventKind kind = EventKind::Key;
    std::int64_t timeUs = 0;  // arrival on the monotonic clock (Clock::NowUs), microseconds
    StampSource stamp = StampSource::Read;
    std::uint32_t windowId = 0;  // the window it belongs to, 0 for none
    std::int16_t code = 0;       // virtual-key code (keys without one are not delivered), or
                                 // the controller input
    std::int16_t shift = 0;      // modifiers held: Shift 1, Ctrl 2, Alt 4, added
    bool down = false;           // key or button pressed; focus gained
    bool repeat = false;         // an auto-repeat key-down
    int button = -1;             // mouse button: left 0, right 1, middle 2, side 3 and 4
};

class EventSource {
public:
    virtual ~EventSource() = default;
    // Takes the oldest pending event, if any.
    virtual bool Poll(InputEvent& event) = 0;
    // Returns once an event is pending or timeoutUs has passed, whichever is first.
    virtual void WaitForEvent(std::int64_t timeoutUs) = 0;
};

// Receives events one by one, in arrival order.
class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void OnKey(const InputEvent&) {}
    virtual void OnMouseButton(const InputEvent&) {}
    virtual void OnFocus(const InputEvent&) {}
    virtual void OnCloseRequest(const InputEvent&) {}
    virtual void OnQuit(const InputEvent&) {}
    virtual void OnController(const InputEvent&) {}
};

// Hands every pending event to the listener; returns how many there were.
int PumpEvents(EventSource& source, EventListener& listener);

}  // namespace bw
