#pragma once
// One SDL window with its own OpenGL context and ImGui context, for the settings dialog's
// windows: events go to it, frames are drawn on it, and it finds the pointer itself where SDL's
// focus rules would hide it.
#include <SDL.h>

#include <string>

#include "platform/gl/gl_api.h"
#include "platform/sdl/sdl_window.h"

struct ImGuiContext;

namespace bw {

class ImGuiWindow {
public:
    // Throws std::runtime_error when the window or its OpenGL context cannot be made. The
    // context is of a kind `api` allows (desktop first); `api` is then narrowed to the kind
    // made, for the dialog's next window. The window attributes are left set for that kind. A
    // fall back to OpenGL ES is said in one line.
    ImGuiWindow(const WindowOptions& options, float fontPx, GlApiChoice& api);
    ~ImGuiWindow();

    ImGuiWindow(const ImGuiWindow&) = delete;
    ImGuiWindow& operator=(const ImGuiWindow&) = delete;

    void MakeCurrent();
    void ProcessEvent(const SDL_Event& event);

    // above: a window that may lie over this one (nullptr for none).
    void BeginFrame(SDL_Window* above = nullptr);
    void EndFrame();

    SdlWindow& Sdl() { return window_; }
    // What the driver calls its context: "OpenGL ES 3.2 Mesa 22.3.6".
    const std::string& DriverVersion() const { return driverVersion_; }
    Uint32 Id() const { return window_.Id(); }
    bool Visible() const { return (SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_SHOWN) != 0; }

private:
    void TrackPointerWithoutFocus(SDL_Window* above);

    SdlWindow window_;
    SDL_GLContext gl_ = nullptr;
    bool es_ = false;  // drawn by the backend's OpenGL ES build
    std::string driverVersion_;
    ImGuiContext* imgui_ = nullptr;
};

}  // namespace bw
