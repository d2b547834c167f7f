#include "platform/sdl/sdl_session.h"

#include <SDL.h>

#include <cstdlib>

namespace bw {
namespace {
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
}  // namespace

bool StartSdlSession(std::string& whyNot) {
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
        whyNot =
            "no display. The game needs a graphical desktop (DISPLAY is not set); start it "
            "from a desktop session, or under Xvfb for testing.";
        return false;
    }
    // A full-screen game that loses the focus stays on screen (SDL would minimise it).
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        whyNot = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    return true;
}

void EndSdlSession() {
    SDL_Quit();
}

}  // namespace bw
