// The frame: its target, clearing, presenting (scaled to the window) and reading it back.
#include <epoxy/gl.h>

#include <cstring>
#include <string>
#include <thread>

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
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & 4) && depthFormat_ == DepthFormat::D24S8) {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask) glClear(mask);
}

void GlDevice::BeginScene() {
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget(*impl_));
}

void GlDevice::EndScene() {}

namespace {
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

bool GlDevice::BeginOther(SDL_Window* other, int& width, int& height) {
    mainSwapInterval_ = SDL_GL_GetSwapInterval();
    if (other == nullptr || SDL_GL_MakeCurrent(other, impl_->context) != 0) return false;
    // This window never waits for its display, so two windows never halve the frame rate; the
    // main window gets its own interval back (some drivers keep one for the whole context).
    SDL_GL_SetSwapInterval(0);
    SDL_GL_GetDrawableSize(other, &width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
    SDL_GL_SwapWindow(other);
    SDL_GL_MakeCurrent(window_, impl_->context);
    if (SDL_GL_GetSwapInterval() != mainSwapInterval_) SDL_GL_SetSwapInterval(mainSwapInterval_);
    glViewport(0, 0, params_.width, params_.height);
    SetScreenTargetSize(params_.width, params_.height);
    BindFrameTarget();
}

ImageData GlDevice::ReadBackBuffer() {
    Impl& g = *impl_;
    const int w = params_.width, h = params_.height;
    Resolve(g, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.toWindow ? 0 : g.resolveFbo);
    if (g.toWindow) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ImageData image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::vector<std::uint8_t> bottomUp(image.rgba.size());
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&image.rgba[y * row], &bottomUp[(h - 1 - y) * row], row);
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget(g));
    return image;
}

}  // namespace bw
