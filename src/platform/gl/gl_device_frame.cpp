// The frame: its target, clearing, presenting (scaled to the window) and reading it back.
#include <epoxy/gl.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_device_impl.h"

namespace bw {

namespace {
// The framebuffer this frame is drawn into.
GLuint FrameTarget(const GlDevice::Impl& g) {
    return g.toWindow ? 0 : g.drawFbo;
}
}  // namespace

// A frame of exactly the window's size goes straight into the window's back buffer: the copy
// from the off-screen target costs a software renderer about as much as drawing the room.
void GlDevice::BindFrameTarget() {
    Impl& g = *impl_;
    const auto [dw, dh] = DrawableSize();
    g.toWindow = g.windowCanTakeFrame && dw == params_.width && dh == params_.height;
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget(g));
}

std::pair<int, int> GlDevice::DrawableSize() {
    if (std::this_thread::get_id() == windowThread_)
        SDL_GL_GetDrawableSize(window_, &drawableSize_.first, &drawableSize_.second);
    return drawableSize_;
}

bool GlDevice::DrawsToWindow() const {
    return impl_->toWindow;
}

void GlDevice::Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil) {
    GLbitfield mask = 0;
    if (flags & dev::kClearTarget) {
        const ColourValue c = FromArgb(colour);
        glClearColor(c.r, c.g, c.b, c.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & dev::kClearZBuffer) {
        impl_->es ? glClearDepthf(z) : glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // Depth and stencil share one buffer: clearing the depth alone keeps the stencil, which
    // costs a software renderer a read of every pixel. Nothing draws with the stencil, so it
    // is cleared with the depth (to the value asked, or 0).
    if (depthFormat_ == DepthFormat::D24S8 && (flags & (4 | dev::kClearZBuffer))) {
        glClearStencil((flags & 4) ? static_cast<GLint>(stencil) : 0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask) glClear(mask);
}

void GlDevice::BeginScene() {
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget(*impl_));
}

void GlDevice::EndScene() {}

namespace {
// The bound read framebuffer's w x h pixels, RGBA8, rows top to bottom (GL reads them bottom
// up into `scratch`).
void ReadTopDown(int w, int h, std::vector<std::uint8_t>& scratch, std::uint8_t* out) {
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    scratch.resize(row * static_cast<std::size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
    for (int y = 0; y < h; ++y)
        std::memcpy(out + static_cast<std::size_t>(y) * row,
                    &scratch[static_cast<std::size_t>(h - 1 - y) * row], row);
}

void Resolve(GlDevice::Impl& g, int w, int h) {
    if (g.toWindow || g.resolveFbo == g.drawFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolveFbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}
}  // namespace

void GlDevice::Present() {
    Impl& g = *impl_;
    const int w = params_.width, h = params_.height;
    g.presented = true;
    g.lastTarget = FrameTarget(g);
    g.lastDrawable = DrawableSize();
    if (g.toWindow) {
        SDL_GL_SwapWindow(window_);
        BindFrameTarget();
        return;
    }
    Resolve(g, w, h);
    const auto [dw, dh] = DrawableSize();
    const ViewportRect r = FitKeepingShape(w, h, dw, dh);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    if (r.x > 0 || r.y > 0 || r.width < dw || r.height < dh) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);  // the bars
    }
    // The picture, scaled to the window by a quad of its own program (see `presentProgram`).
    const GLint filter = (r.width == w && r.height == h) ? GL_NEAREST : GL_LINEAR;
    glSamplerParameteri(g.presentSampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(g.presentSampler, GL_TEXTURE_MAG_FILTER, filter);
    glViewport(r.x, r.y, r.width, r.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(g.presentProgram);
    glBindSampler(0, g.presentSampler);
    glBindTexture(GL_TEXTURE_2D, g.resolveColour);
    glBindVertexArray(g.presentVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindSampler(0, g.sampler);
    // What the next draw finds bound (each program keeps its own uniforms).
    g.applied.depthTest = g.applied.blend = g.applied.cull = false;
    g.applied.program = g.presentProgram;
    g.applied.texture = g.resolveColour;
    SDL_GL_SwapWindow(window_);
    glViewport(0, 0, w, h);
    BindFrameTarget();
}

// The other window is drawn off-screen by this context and shown through the window's own
// surface (shared memory on X): making the context current on a second drawable and back costs
// a software renderer tens of milliseconds a frame, as it remakes both windows' buffers.
bool GlDevice::BeginOther(SDL_Window* other, int& width, int& height) {
    Impl& g = *impl_;
    if (other == nullptr) return false;
    SDL_GetWindowSize(other, &width, &height);  // no OpenGL drawable: pixels are points
    if (width <= 0 || height <= 0) return false;
    if (g.otherFbo == 0 || g.otherWidth != width || g.otherHeight != height) {
        glDeleteFramebuffers(1, &g.otherFbo);
        glDeleteTextures(1, &g.otherColour);
        g.otherFbo = g.otherColour = 0;
        // The window's surface straight on X, never through a renderer of its own (a second
        // context on the same thread).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        GLuint noDepth = 0;
        if (!BuildTarget(width, height, 0, DepthFormat::None, g.otherFbo, g.otherColour, noDepth)) {
            BindFrameTarget();
            return false;
        }
        g.otherWidth = width;
        g.otherHeight = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.otherFbo);
    glViewport(0, 0, width, height);
    SetScreenTargetSize(width, height);
    return true;
}

// Screen vertices are in pixels of the picture drawn: the screen programs are told its size.
void GlDevice::SetScreenTargetSize(int width, int height) {
    Impl& g = *impl_;
    for (Impl::Program& p : g.programs[0]) {
        glUseProgram(p.id);
        glUniform2f(glGetUniformLocation(p.id, "uTargetSize"), static_cast<float>(width),
                    static_cast<float>(height));
    }
    glUseProgram(g.applied.program);
}

void GlDevice::PresentOther(SDL_Window* other) {
    Impl& g = *impl_;
    const int w = g.otherWidth, h = g.otherHeight;
    SDL_Surface* surface = other != nullptr ? SDL_GetWindowSurface(other) : nullptr;
    if (surface != nullptr && surface->w == w && surface->h == h) {
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        g.otherPixels.resize(row * static_cast<std::size_t>(h));
        ReadTopDown(w, h, g.readScratch, g.otherPixels.data());
        if (SDL_LockSurface(surface) == 0) {
            SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, g.otherPixels.data(),
                              static_cast<int>(row), surface->format->format, surface->pixels,
                              surface->pitch);
            SDL_UnlockSurface(surface);
            SDL_UpdateWindowSurface(other);
        }
    }
    BindMainFrame();
}

void GlDevice::PresentOtherAgain(SDL_Window* other) {
    if (other != nullptr) SDL_UpdateWindowSurface(other);
    BindMainFrame();
}

void GlDevice::BindMainFrame() {
    glViewport(0, 0, params_.width, params_.height);
    SetScreenTargetSize(params_.width, params_.height);
    BindFrameTarget();
}

// The off-screen target keeps what was drawn. A window's back buffer keeps the last frame
// after the swap with Mesa's software renderer on X (its back buffer is a picture of its own,
// put on the window at the swap); other drivers may hand back an older buffer or none.
bool GlDevice::HoldsLastFrame() {
    Impl& g = *impl_;
    if (!g.presented || g.lastTarget != FrameTarget(g) || g.lastDrawable != DrawableSize())
        return false;
    return !g.toWindow || g.windowKeepsBackBuffer;
}

void GlDevice::SetScissor(const PixelRect* rect) {
    if (rect == nullptr) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(rect->x, params_.height - rect->y - rect->height, rect->width, rect->height);
}

ImageData GlDevice::ReadBackBuffer() {
    Impl& g = *impl_;
    const int w = params_.width, h = params_.height;
    Resolve(g, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.toWindow ? 0 : g.resolveFbo);
    if (g.toWindow) glReadBuffer(GL_BACK);
    ImageData image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    ReadTopDown(w, h, g.readScratch, image.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget(g));
    return image;
}

}  // namespace bw
