#include "platform/sdl/x11_event_times.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace bw {
namespace {

// A frame held up by a loaded machine was seen to keep events unread for almost a second; a
// raw event older than this is taken to be paired wrongly.
constexpr std::uint32_t kOldestMs = 2000;

// One server time by a round trip on a connection of our own: an empty append to a property of
// a window nobody sees, whose notification carries the server's time.
bool ServerTimeByRoundTrip(const Clock& clock, std::uint32_t& serverMs, std::int64_t& beforeUs,
                           std::int64_t& afterUs) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    const Atom atom = XInternAtom(display, "BRASSWOOD_CLOCK", False);
    XSync(display, False);
    beforeUs = clock.NowUs();
    XChangeProperty(display, window, atom, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    afterUs = clock.NowUs();
    serverMs = static_cast<std::uint32_t>(event.xproperty.time);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return true;
}

}  // namespace

bool ServerTimeToUs(std::uint32_t serverMs, std::int64_t readUs, std::int64_t& stampUs,
                    std::int64_t spanUs) {
    const std::int64_t readMs = readUs / 1000;
    const std::uint32_t ageMs = static_cast<std::uint32_t>(readMs) - serverMs;  // wraps
    if (ageMs > kOldestMs) return false;
    stampUs = std::min((readMs - ageMs) * 1000 + spanUs / 2, readUs);
    return true;
}

std::int64_t ServerTimeSpanUs() {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) == 0 && resolution.tv_sec == 0 &&
        resolution.tv_nsec <= 1'000'000)
        return 1000 + resolution.tv_nsec / 1000;
    return 1000;
}

bool ServerClockAgrees(std::uint32_t serverMs, std::int64_t beforeUs, std::int64_t afterUs) {
    // Unwrapped against a reference a little after the round trip, so a server a millisecond
    // ahead still unwraps to the near side.
    const std::int64_t referenceMs = afterUs / 1000 + 2;
    const std::uint32_t ageMs = static_cast<std::uint32_t>(referenceMs) - serverMs;
    if (ageMs > kOldestMs) return false;
    // The server's millisecond [ms, ms + 1) must meet [before - 1 ms, after + 1 ms].
    const std::int64_t startUs = (referenceMs - ageMs) * 1000;
    return startUs + 1000 >= beforeUs - 1000 && startUs <= afterUs + 1000;
}

bool X11EventTimes::Start(const Clock& clock, std::string& whyNot) {
    active_ = false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
    std::uint32_t serverMs = 0;
    std::int64_t beforeUs = 0, afterUs = 0;
    if (!ServerTimeByRoundTrip(clock, serverMs, beforeUs, afterUs)) {
        whyNot = "cannot ask the X server for its time";
        return false;
    }
    if (!ServerClockAgrees(serverMs, beforeUs, afterUs)) {
        whyNot = "the X server's clock is not this machine's (a remote display?)";
        return false;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    spanUs_ = ServerTimeSpanUs();
    active_ = true;
    return true;
}

void X11EventTimes::Note(const SDL_Event& event) {
    if (!active_ || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    switch (x.type) {
        case KeyPress:
        case KeyRelease: {
            XKeyEvent key = x.xkey;  // XLookupKeysym wants it writable
            last_ = RawInput{.type = x.type,
                             .window = key.window,
                             .keysym = XLookupKeysym(&key, 0),
                             .keycode = key.keycode,
                             .timeMs = static_cast<std::uint32_t>(key.time)};
            noted_ = true;
            break;
        }
        case ButtonPress:
        case ButtonRelease:
            last_ = RawInput{.type = x.type,
                             .window = x.xbutton.window,
                             .button = x.xbutton.button,
                             .timeMs = static_cast<std::uint32_t>(x.xbutton.time)};
            noted_ = true;
            break;
        default:
            break;
    }
}

unsigned long X11EventTimes::XWindowOf(std::uint32_t sdlWindowId) {
    const auto found = windows_.find(sdlWindowId);
    if (found != windows_.end()) return found->second;
    SDL_Window* window = SDL_GetWindowFromID(sdlWindowId);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return windows_[sdlWindowId] = info.info.x11.window;
}

bool X11EventTimes::Stamp(const SDL_Event& event, std::int64_t readUs, std::int64_t& stampUs,
                          std::uint16_t& kernelCode) {
    if (!active_ || !noted_) return false;
    int type = 0;
    std::uint32_t windowId = 0;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            type = event.type == SDL_KEYDOWN ? KeyPress : KeyRelease;
            windowId = event.key.windowID;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            type = event.type == SDL_MOUSEBUTTONDOWN ? ButtonPress : ButtonRelease;
            windowId = event.button.windowID;
            break;
        default:
            return false;
    }
    // One raw event stands for one SDL event at most.
    noted_ = false;
    if (last_.type != type || last_.window != XWindowOf(windowId)) return false;
    if (type == KeyPress || type == KeyRelease) {
        // Keysyms below 0x100 are SDL's key codes as they are (letters, digits, Latin-1); SDL's
        // own table maps the others, and those are paired on kind and window alone.
        if (last_.keysym < 0x100 &&
            last_.keysym != static_cast<unsigned long>(event.key.keysym.sym))
            return false;
        kernelCode = static_cast<std::uint16_t>(last_.keycode >= 8 ? last_.keycode - 8 : 0);
    } else {
        // SDL numbers the side buttons 4 and 5; X has the wheel's 4 to 7 before them.
        const unsigned int sdlButton = event.button.button;
        if (last_.button != (sdlButton <= 3 ? sdlButton : sdlButton + 4)) return false;
        // The kernel's BTN_LEFT, BTN_MIDDLE, BTN_RIGHT, BTN_SIDE, BTN_EXTRA.
        constexpr std::uint16_t kKernelButton[] = {0x110, 0x112, 0x111, 0x113, 0x114};
        kernelCode = sdlButton >= 1 && sdlButton <= 5 ? kKernelButton[sdlButton - 1] : 0;
    }
    return ServerTimeToUs(last_.timeMs, readUs, stampUs, spanUs_);
}

}  // namespace bw
