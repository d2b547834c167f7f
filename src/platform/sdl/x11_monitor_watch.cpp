/*
 * Finds the RandR output that shows an SDL display and follows whether it stays on and where it
 * lies. WatchX11Monitor opens its own X connection and matches SDL's display bounds against each
 * output's CRTC. It then selects RandR output, CRTC and screen change events and hands the
 * connection to X11MonitorWatch, which closes it. On() drains pending events and reads the
 * output's state again only when some arrived. Until then it reports on, with the bounds found at
 * the start.
 */
#include "platform/sdl/x11_monitor_watch.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace bw {
namespace {

class X11MonitorWatch final : public MonitorWatch {
public:
    X11MonitorWatch(Display* display, RROutput output, WindowArea area)
        : display_(display), output_(output), area_(area) {}
    ~X11MonitorWatch() override { XCloseDisplay(display_); }
    X11MonitorWatch(const X11MonitorWatch&) = delete;
    X11MonitorWatch& operator=(const X11MonitorWatch&) = delete;

    bool On() override {
        bool changed = false;
        // Every event drained counts as a change, whatever its type; XRRUpdateConfiguration keeps
        // Xlib's view of the screen in step with it.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            XRRUpdateConfiguration(&event);
            changed = true;
        }
        if (changed) Refresh();
        return on_;
    }
    WindowArea Area() const override { return area_; }

    // Reads the output's state now.
    void Refresh() {
        // Starts false so that any failed read (no resources, no output info, no CRTC) counts as
        // off; area_ then keeps its last value.
        on_ = false;
        XRRScreenResources* resources =
            XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
        if (resources == nullptr) return;
        if (XRROutputInfo* output = XRRGetOutputInfo(display_, resources, output_)) {
            if (output->connection == RR_Connected && output->crtc != 0) {
                if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display_, resources, output->crtc)) {
                    // A CRTC of zero width or height counts as off, though its place is still
                    // recorded.
                    on_ = crtc->width > 0 && crtc->height > 0;
                    area_ = {crtc->x, crtc->y, static_cast<int>(crtc->width),
                             static_cast<int>(crtc->height)};
                    XRRFreeCrtcInfo(crtc);
                }
            }
            XRRFreeOutputInfo(output);
        }
        XRRFreeScreenResources(resources);
    }

private:
    Display* display_;
    RROutput output_;
    WindowArea area_;
    bool on_ = true;
};

}  // namespace

std::unique_ptr<MonitorWatch> WatchX11Monitor(int sdlDisplay) {
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_Rect bounds{};
    // Null outside the x11 driver, or when SDL cannot give the display's bounds.
    if (driver == nullptr || SDL_strcmp(driver, "x11") != 0 ||
        SDL_GetDisplayBounds(sdlDisplay, &bounds) != 0)
        return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    int eventBase = 0, errorBase = 0;
    XRRScreenResources* resources = nullptr;
    // Without RandR, resources stays null, so the loop does not run, found stays 0 and the result
    // is null.
    if (XRRQueryExtension(display, &eventBase, &errorBase))
        resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    RROutput found = 0;
    // The first output whose CRTC matches the bounds exactly wins. For example, a display at
    // 1920,0 of 1280 x 1024 matches only a CRTC at x 1920, y 0 of that size.
    for (int i = 0; resources != nullptr && i < resources->noutput && found == 0; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (output == nullptr) continue;
        if (output->crtc != 0) {
            if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, output->crtc)) {
                if (crtc->x == bounds.x && crtc->y == bounds.y &&
                    static_cast<int>(crtc->width) == bounds.w &&
                    static_cast<int>(crtc->height) == bounds.h)
                    found = resources->outputs[i];
                XRRFreeCrtcInfo(crtc);
            }
        }
        XRRFreeOutputInfo(output);
    }
    if (resources != nullptr) XRRFreeScreenResources(resources);
    // On failure the connection is closed here; on success the watch owns it and closes it in its
    // destructor.
    if (found == 0) {
        XCloseDisplay(display);
        return nullptr;
    }
    XRRSelectInput(display, DefaultRootWindow(display),
                   RROutputChangeNotifyMask | RRCrtcChangeNotifyMask | RRScreenChangeNotifyMask);
    // Sends the selection to the server at once instead of leaving it queued until the next
    // request.
    XFlush(display);
    return std::make_unique<X11MonitorWatch>(display, found,
                                             WindowArea{bounds.x, bounds.y, bounds.w, bounds.h});
}

}  // namespace bw
