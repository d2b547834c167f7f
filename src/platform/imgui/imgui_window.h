#pragma once
// One SDL window with its own OpenGL context and ImGui context, for the settings dialog's
// windows: events go to it, frames are drawn on it, and it finds the pointer itself where SDL's
// focus rules would hide it.
#include <SDL.h>

#include "platform/sdl/sdl_window.h"

struct ImGuiContext;

namespace bw {

class ImGuiWindow {
public:
    // Throws std::runtime_error when the window or its OpenGL context cannot be made.
    ImGuiWindow(const WindowOptions& options, float fontPx);
    ~ImGuiWindow();

    ImGuiWindow(const ImGuiWindow&) = delete;
    ImGuiWindow& operator=(const ImGuiWindow&) = delete;

    void MakeCurrent();
    void ProcessEvent(const SDL_Event& event);

    // above: a window that may lie over this one (nullptr for none).
    void BeginFrame(SDL_Window* above = nullptr);
    void EndFrame();

    SdlWindow& Sdl() { return window_; }
    Uint32 Id() const { return window_.Id(); }
    bool Visible() const { return (SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_SHOWN) != 0; }

private:
    void TrackPointerWithoutFocus(SDL_Window* above);

    SdlWindow window_;
    SDL_GLContext gl_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
};

}  // namespace bw
