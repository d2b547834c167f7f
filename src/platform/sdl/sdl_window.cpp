/*
 * Wraps an SDL window that is created hidden from WindowOptions and can be rebuilt with MakeAgain.
 * It can be switched into and out of desktop full screen, returning to the requested size when it
 * leaves. SdlPictureWindow adds a software renderer that clears to black and stretches one RGBA
 * picture over the client area.
 */
#include "platform/sdl/sdl_window.h"

#include <stdexcept>

namespace bw {

// Make reads options_, so MakeAgain rebuilds the window from the same options.
SdlWindow::SdlWindow(const WindowOptions& options) : options_(options) {
    Make();
}

void SdlWindow::MakeAgain() {
    // The old window is destroyed first; if Make then throws, window_ stays null.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    Make();
}

void SdlWindow::Make() {
    const WindowOptions& options = options_;
    // Created hidden, so it stays off screen until Show is called.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.openGl) flags |= SDL_WINDOW_OPENGL;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.borderless) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    int width = options.clientWidth, height = options.clientHeight;
    // Kept as the requested client size even when full screen or area changes the created size;
    // SetFullScreen restores it.
    windowWidth_ = width;
    windowHeight_ = height;
    const int displays = SDL_GetNumVideoDisplays();
    // A display index outside the connected displays falls back to display 0.
    const int display = options.display >= 0 && options.display < displays ? options.display : 0;
    int x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    // The centring value is the same for both axes.
    int y = x;
    SDL_DisplayMode desktop{};
    SDL_Rect bounds{};
    if (options.fullScreen && SDL_GetDesktopDisplayMode(display, &desktop) == 0 &&
        SDL_GetDisplayBounds(display, &bounds) == 0) {
        // Made at the desktop's size from the start: without a window manager X keeps a
        // window at its first size even when SDL switches it to full screen.
        width = desktop.w;
        height = desktop.h;
        x = bounds.x;
        y = bounds.y;
    }
    // An explicit area overrides both the centring and the desktop size.
    if (options.area) {
        x = options.area->x;
        y = options.area->y;
        width = options.area->width;
        height = options.area->height;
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

void SdlWindow::Hide() {
    SDL_HideWindow(window_);
}

void SdlWindow::Focus() {
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
}

bool SdlWindow::HasInputFocus() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlWindow::ShowCursor(bool shown) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

int SdlWindow::RefreshRateHz() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // A negative display index is read as display 0. The result is 0 when the mode cannot be read.
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool SdlWindow::SetSwapInterval(int interval) {
    return SDL_GL_SetSwapInterval(interval) == 0;
}

int SdlWindow::SwapInterval() const {
    return SDL_GL_GetSwapInterval();
}

void SdlWindow::SetFullScreen(bool fullScreen) {
    // A call that matches the current state does nothing, so the window size is not reset.
    if (fullScreen == FullScreen()) return;
    if (fullScreen) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window_, 0);
    // Leaving full screen also makes the window resizable, restores the requested size and centres
    // the window on its current display.
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowWidth_, windowHeight_);
    const int display = SDL_GetWindowDisplayIndex(window_);
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display));
    SDL_SetWindowPosition(window_, centred, centred);
}

void SdlWindow::KeepPointer(bool keep) {
    SDL_Rect whole{0, 0, 0, 0};
    SDL_GetWindowSize(window_, &whole.w, &whole.h);
    // The rect is sized at the time of the call, so a later resize is not followed; nullptr
    // releases the pointer.
    SDL_SetWindowMouseRect(window_, keep ? &whole : nullptr);
}

bool SdlWindow::FullScreen() const {
    // FULLSCREEN_DESKTOP includes the plain full-screen bit, so all its bits must be set;
    // exclusive full screen alone reads as false.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

SdlPictureWindow::SdlPictureWindow(const WindowOptions& options, const ImageData* picture)
    : SdlWindow(options) {
    // The hint is set before the renderer is created so that it applies to it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(Handle(), -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ && picture && picture->width > 0 && picture->height > 0) {
        // The texture is made only with a renderer and a picture of positive size. The pitch is 4
        // bytes per pixel, so a picture 640 pixels wide has 2560-byte rows.
        picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                     picture->width, picture->height);
        if (picture_)
            SDL_UpdateTexture(picture_, nullptr, picture->rgba.data(), picture->width * 4);
    }
}

SdlPictureWindow::~SdlPictureWindow() {
    if (picture_) SDL_DestroyTexture(picture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

// Without a renderer it does nothing; without a texture it presents plain black.
void SdlPictureWindow::Paint() {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The picture fills the whole client area, whatever its own size.
    if (picture_) SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace bw
