#include "platform/sdl_window.h"

#include <stdexcept>

namespace bw {

SdlWindow::SdlWindow(const WindowOptions& options) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.openGl) flags |= SDL_WINDOW_OPENGL;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    int width = options.clientWidth, height = options.clientHeight;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_DisplayMode desktop{};
    if (options.fullScreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        // Made at the desktop's size from the start: without a window manager X keeps a
        // window at its first size even when SDL switches it to full screen.
        width = desktop.w;
        height = desktop.h;
        x = y = 0;
    }
    window_ = SDL_CreateWindow(options.caption.c_str(), x, y, width, height, flags);
    if (!window_)
        throw std::runtime_error("cannot open the window \"" + options.caption +
                                 "\": " + SDL_GetError());
}

SdlWindow::~SdlWindow() {
    if (window_) SDL_DestroyWindow(window_);
}

void SdlWindow::Show() {
    SDL_ShowWindow(window_);
}

void SdlWindow::Focus() {
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
}

}  // namespace bw
