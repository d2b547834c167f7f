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
    if (prepared_ != nullptr && options == preparedOptions_) return std::move(prepared_);
    if (options.openGl) GlDevice::PrepareWindowAttributes();
    return std::make_unique<SdlWindow>(options);
}

void SdlWindowSystem::PrepareWindow(const WindowOptions& options) {
    try {
        prepared_ = OpenWindow(options);
        preparedOptions_ = options;
    } catch (const std::exception&) {
        return;  // OpenWindow will say why when it is asked for the window
    }
    if (!options.openGl) return;
    // Bringing up the OpenGL driver takes a software renderer a few hundred milliseconds; a
    // context made and dropped on the hidden window does it once, ahead.
    auto* window = static_cast<SdlWindow*>(prepared_.get());
    if (SDL_GLContext context = SDL_GL_CreateContext(window->Handle()))
        SDL_GL_DeleteContext(context);
}

std::unique_ptr<Window> SdlWindowSystem::OpenPictureWindow(const WindowOptions& options,
                                                           const ImageData* picture) {
    return std::make_unique<SdlPictureWindow>(options, picture);
}

std::unique_ptr<Device> SdlWindowSystem::CreateDevice(Window& window, const DeviceParams& params) {
    return GlDevice::Create(static_cast<SdlWindow&>(window).Handle(), params);
}

}  // namespace bw
