#include "platform/sdl_window.h"

#include <stdexcept>

namespace bw {

SdlWindow::SdlWindow(const WindowOptions& options) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.openGl) flags |= SDL_WINDOW_OPENGL;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ =
        SDL_CreateWindow(options.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.clientWidth, options.clientHeight, flags);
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
