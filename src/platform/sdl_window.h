#pragma once
// A top-level window with a caption and a client size, shown non-modal.
#include <SDL.h>

#include <memory>
#include <string>

namespace bw {

struct WindowOptions {
    std::string caption;
    int clientWidth = 640;
    int clientHeight = 480;
    bool openGl = false;      // the window will carry an OpenGL context
    bool fullScreen = false;  // cover the whole desktop without a display mode change
    bool resizable = false;
};

class SdlWindow {
public:
    // Throws std::runtime_error with SDL's reason when the window cannot be made.
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void Show();
    void Focus();
    SDL_Window* Handle() const { return window_; }
    Uint32 Id() const { return SDL_GetWindowID(window_); }

private:
    SDL_Window* window_ = nullptr;
};

}  // namespace bw
