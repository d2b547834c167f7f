#pragma once
// A top-level SDL window, shown non-modal. The settings dialog's windows and the game's windows
// are all of this kind.
#include <SDL.h>

#include "core/window.h"

namespace bw {

class SdlWindow : public Window {
public:
    // Throws std::runtime_error with SDL's reason when the window cannot be made.
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    std::uint32_t Id() const override { return SDL_GetWindowID(window_); }
    void Show() override;
    void Hide() override;
    void Focus() override;
    bool HasInputFocus() const override;
    void ShowCursor(bool shown) override;
    int RefreshRateHz() const override;
    bool SetSwapInterval(int interval) override;
    int SwapInterval() const override;
    void SetFullScreen(bool fullScreen) override;
    bool FullScreen() const override;

    void KeepPointer(bool keep) override;
    SDL_Window* Handle() const { return window_; }
    // Made again from its options, hidden: an OpenGL window for another kind of context than
    // the one prepared when it was made. Its handle and id change.
    void MakeAgain();

private:
    void Make();

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    int windowWidth_ = 640, windowHeight_ = 480;  // the client size out of full screen
};

// A plain window that shows a picture stretched over its client area, drawn on a software
// surface: an accelerated one would first bring up a whole OpenGL context (about 150 ms on a
// software renderer) for a small picture.
class SdlPictureWindow final : public SdlWindow {
public:
    SdlPictureWindow(const WindowOptions& options, const ImageData* picture);
    ~SdlPictureWindow() override;
    void Paint() override;

private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;
};

}  // namespace bw
