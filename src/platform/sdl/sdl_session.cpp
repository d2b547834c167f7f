#include "platform/sdl/sdl_session.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sdl/driver_chatter.h"

namespace bw {
namespace {
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
}  // namespace

bool StartSdlSession(std::string& whyNot) {
    bool console = false;
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
        console = SDL_strcasecmp(driver, "kmsdrm") == 0;
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
        // No desktop, but a display the kernel drives: a cabinet's console.
        std::error_code error;
        if (!std::filesystem::exists("/dev/dri/card0", error)) {
            whyNot =
                "no display. The game needs a graphical desktop (DISPLAY is not set) or a "
                "console with a display driver (/dev/dri/card0); start it from a desktop "
                "session, or under Xvfb for testing.";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
        console = true;
    }
    // Without a udev daemon (a cabinet's board booted straight into the game) SDL would find
    // only the pads present at its start: it then watches /dev/input itself.
    std::error_code error;
    if (!std::filesystem::exists("/run/udev/control", error))
        SDL_SetHint("SDL_JOYSTICK_DISABLE_UDEV", "1");
    // A full-screen game that loses the focus stays on screen (SDL would minimise it).
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // With an X display named, only X will do: when its first connection fails SDL would
    // otherwise go on to other drivers and end on an invisible off-screen window. A display
    // that is still starting gets a few tries.
    if (Set("DISPLAY") && !Set("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    constexpr int kTries = 5;
    constexpr Uint32 kRetryMs = 200;
    for (int attempt = 1;; ++attempt) {
        DriverChatterHold hold(console);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
        if (attempt == kTries) break;
        SDL_Delay(kRetryMs);
    }
    whyNot = std::string("cannot open the display: ") + SDL_GetError();
    if (const std::string said = DriverChatterHold::Said(); !said.empty())
        whyNot += " (the graphics driver said: " + said + ")";
    return false;
}

void EndSdlSession() {
    SDL_Quit();
}

void PostQuitEvent() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

bool OnBareConsole() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcasecmp(driver, "KMSDRM") == 0;
}

int MonitorCount() {
    const int count = SDL_GetNumVideoDisplays();
    return count > 0 ? count : 0;
}

}  // namespace bw
