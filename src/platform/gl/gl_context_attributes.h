#pragma once
// The one rule for the OpenGL contexts of the program's SDL windows, the game's and the settings
// dialog's alike: set before SDL_CreateWindow(..., SDL_WINDOW_OPENGL).

#include "platform/gl/gl_api.h"

namespace bw {

// What the window's own framebuffer is asked for besides double-buffered colour.
enum class GlWindowDepth {
    // Depth, stencil and multisampling not asked for: they stay as SDL has them. The settings
    // dialog's ImGui windows draw flat, without a depth test.
    LeftToSdl,
    // A 24-bit depth buffer, no stencil (8 bits on ES), no multisampling: a frame of the
    // window's own size can then be drawn straight into the window (see
    // GlDevice::DrawsToWindow); the device's off-screen target serves every other case.
    ForDrawingStraightIn,
};

// An OpenGL 3.3 core or ES 3.0 context, double-buffered, with the depth that the window asks
// for. Through EGL (Wayland, KMSDRM) the window's configuration depends on the kind, so a window
// made for one kind is made again for the other.
void SetGlContextAttributes(GlWindowDepth depth, GlApi api);

}  // namespace bw
