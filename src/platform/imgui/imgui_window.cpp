#include "platform/imgui/imgui_window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cfloat>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/gl/gl_context_attributes.h"
#include "platform/imgui/imgui_backend_es3.h"
#include "platform/sdl/gl_context_fallback.h"

namespace bw {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

// The window is made for the first kind to try (the attributes are set before it is made).
ImGuiWindow::ImGuiWindow(const WindowOptions& options, float fontPx, GlApiChoice& api)
    : window_((SetGlContextAttributes(GlWindowDepth::LeftToSdl, GlApisToTry(api)[0]), options)) {
    const GlKindsTried tried =
        TryGlKinds(window_, GlApisToTry(api), GlWindowDepth::LeftToSdl, [&](std::string& whyNot) {
            gl_ = SDL_GL_CreateContext(window_.Handle());
            if (!gl_) whyNot = SDL_GetError();
            return gl_ != nullptr;
        });
    if (!tried.made)
        throw std::runtime_error("cannot draw \"" + options.caption +
                                 "\": " + DescribeRefusals(tried.refusals));
    es_ = !epoxy_is_desktop_gl();
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    driverVersion_ = version ? version : "";
    if (es_ && !tried.refusals.empty())
        std::fprintf(stderr, "brasswood: Game Settings: %s\n",
                     EsInUseLine(driverVersion_, tried.refusals).c_str());
    api = es_ ? GlApiChoice::Es : GlApiChoice::DesktopCore;
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (std::FILE* f = std::fopen(kFontFile, "rb")) {
        std::fclose(f);
        io.Fonts->AddFontFromFileTTF(kFontFile, fontPx);
    } else {
        ImFontConfig config;
        config.SizePixels = fontPx;
        io.Fonts->AddFontDefault(&config);
    }
    ImGui_ImplSDL2_InitForOpenGL(window_.Handle(), gl_);
    es_ ? ImGuiEs3_Init("#version 300 es") : ImGui_ImplOpenGL3_Init("#version 330 core");
}

ImGuiWindow::~ImGuiWindow() {
    MakeCurrent();
    es_ ? ImGuiEs3_Shutdown() : ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(imgui_);
    SDL_GL_DeleteContext(gl_);
}

void ImGuiWindow::MakeCurrent() {
    SDL_GL_MakeCurrent(window_.Handle(), gl_);
    ImGui::SetCurrentContext(imgui_);
}

void ImGuiWindow::ProcessEvent(const SDL_Event& event) {
    MakeCurrent();
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiWindow::BeginFrame(SDL_Window* above) {
    MakeCurrent();
    es_ ? ImGuiEs3_NewFrame() : ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    TrackPointerWithoutFocus(above);
    ImGui::NewFrame();
}

void ImGuiWindow::EndFrame() {
    ImGui::Render();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_.Handle(), &width, &height);
    glViewport(0, 0, width, height);
    const ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    glClearColor(bg.x, bg.y, bg.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    es_ ? ImGuiEs3_RenderDrawData(ImGui::GetDrawData())
        : ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window_.Handle());
}

// The backend reports the pointer only while SDL gives this window the mouse or keyboard
// focus. While the capture window holds the keyboard, SDL hands it the mouse focus as soon
// as a button goes down (ImGui captures the mouse for the keyboard's window), so a click on
// the dialog would lose its release. Take the pointer from the screen instead whenever it
// lies over this window and not over the window above it.
void ImGuiWindow::TrackPointerWithoutFocus(SDL_Window* above) {
    ImGuiIO& io = ImGui::GetIO();
    if (io.MousePos.x != -FLT_MAX) return;
    int px = 0, py = 0;
    SDL_GetGlobalMouseState(&px, &py);
    const auto contains = [px, py](SDL_Window* w) {
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &width, &height);
        return px >= x && py >= y && px < x + width && py < y + height;
    };
    if (!contains(window_.Handle())) return;
    if (above && (SDL_GetWindowFlags(above) & SDL_WINDOW_SHOWN) && contains(above)) return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_.Handle(), &x, &y);
    io.MousePos = ImVec2(static_cast<float>(px - x), static_cast<float>(py - y));
}

}  // namespace bw
