#include "platform/sdl/sdl_window_system.h"

#include <SDL.h>

#include "platform/gl/gl_device.h"
#include "platform/sdl/sdl_event_source.h"
#include "platform/sdl/sdl_window.h"

namespace bw {

SdlWindowSystem::SdlWindowSystem(const Clock& clock)
    : events_(std::make_unique<SdlEventSource>(clock)) {}

SdlWindowSystem::~SdlWindowSystem() = default;

std::unique_ptr<Window> SdlWindowSystem::OpenWindow(const WindowOptions& options) {
    if (options.openGl) GlDevice::PrepareWindowAttributes();
    return std::make_unique<SdlWindow>(options);
}

void SdlWindowSystem::PrepareDevice() {
    // Loading the OpenGL library and bringing up its driver takes a software renderer a few
    // hundred milliseconds; a small hidden window with a context does both once, ahead.
    GlDevice::PrepareWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return;
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

std::unique_ptr<Window> SdlWindowSystem::OpenPictureWindow(const WindowOptions& options,
                                                           const ImageData* picture) {
    return std::make_unique<SdlPictureWindow>(options, picture);
}

std::unique_ptr<Device> SdlWindowSystem::CreateDevice(Window& window, const DeviceParams& params) {
    return GlDevice::Create(static_cast<SdlWindow&>(window).Handle(), params);
}

}  // namespace bw
