#pragma once
// Drains SDL's queue and hands each event, in arrival order, to the listener as the game's own
// events: keys carry virtual-key codes and the modifier state; mouse buttons carry the button
// index (left 0, right 1, middle 2, side buttons 3 and 4).
#include <SDL.h>

#include <cstdint>

namespace bw {

struct KeyEvent {
    std::int16_t code = 0;   // virtual-key code; events of keys without one are not delivered
    std::int16_t shift = 0;  // Shift 1, Ctrl 2, Alt 4, added
    bool down = false;
    bool repeat = false;  // an auto-repeat key-down
    Uint32 windowId = 0;
};

class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void OnKey(const KeyEvent&) {}
    virtual void OnMouseButton(Uint32 /*windowId*/, int /*button*/, bool /*pressed*/) {}
    virtual void OnFocus(Uint32 /*windowId*/, bool /*gained*/) {}
    virtual void OnCloseRequest(Uint32 /*windowId*/) {}
    virtual void OnQuit() {}
};

// Handles every pending event; returns how many there were.
int PumpEvents(EventListener& listener);

// SDL's mouse button number to the game's button index (-1 for none).
int MouseButtonIndex(Uint8 sdlButton);

}  // namespace bw
