/*
 * Turns SDL's queued events into calls on an EventListener: keys and mouse buttons are translated
 * first and dropped when they have no game code, focus changes, close requests and quit pass on as
 * they are, and every other event is only counted.
 */
#include "platform/event_pump.h"

#include "platform/sdl_keys.h"

namespace bw {

// Any other SDL button number gives -1, which PumpEvents drops without a call.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

int PumpEvents(EventListener& listener) {
    int count = 0;
    SDL_Event e;
    // Every polled event counts, also those dropped or of no interest, so the total can exceed the
    // listener calls made.
    while (SDL_PollEvent(&e)) {
        ++count;
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                KeyEvent key;
                key.code = VirtualKeyFromSdl(e.key.keysym.sym);
                // A key with no virtual-key code is skipped, though its event was counted.
                if (key.code == 0) break;
                key.shift = ModifierStateFromSdl(e.key.keysym.mod);
                key.down = e.type == SDL_KEYDOWN;
                key.repeat = e.key.repeat != 0;
                key.windowId = e.key.windowID;
                listener.OnKey(key);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int button = MouseButtonIndex(e.button.button);
                if (button >= 0)
                    listener.OnMouseButton(e.button.windowID, button,
                                           e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    listener.OnFocus(e.window.windowID, true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    listener.OnFocus(e.window.windowID, false);
                else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    listener.OnCloseRequest(e.window.windowID);
                break;
            case SDL_QUIT:
                listener.OnQuit();
                break;
            default:
                break;
        }
    }
    return count;
}

}  // namespace bw
