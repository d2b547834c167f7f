#pragma once
// The fixed-function device over OpenGL 3.3 core or OpenGL ES 3.0 (libepoxy) in an SDL2
// window: the same calls and the same pictures on either. Desktop-only entry points are never
// called in an ES context (libepoxy ends the process there).
//
// Each frame is drawn into an off-screen target of exactly the back-buffer size (depth 32, else
// 24 with stencil, else 16 bits; 4x multisampled when anti-aliasing is asked and the driver
// allows it). Present() scales that target into the window keeping its shape, with black bars
// where the shapes differ, then swaps. When the window's drawable is exactly the back buffer's
// size, nothing is multisampled and the window's depth buffer is as deep as the target's, the
// frame is drawn straight into the window instead (same picture, without the copy).
//
// Conventions kept from the classic device: row-vector matrices, clip z from 0 to 1,
// counter-clockwise triangles (as seen on screen) culled, texture v = 0 at the image's top row,
// per-vertex fixed-function lighting without specular.
//
// The OpenGL context is current on the thread that made the device; ReleaseFromThisThread and
// TakeToThisThread move it to another thread and back. The window stays the making thread's:
// its size is read there only (another thread presents at the size last read).
//
// Usage:
//   GlDevice::PrepareWindowAttributes(api);  // before SDL_CreateWindow(..., SDL_WINDOW_OPENGL)
//   auto device = GlDevice::Create(window, MakeDeviceParams(ResWidth, ResHeight, AntiAlias));
//   ... device->Clear(...); device->BeginScene(); ...; device->EndScene(); device->Present();
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/device.h"
#include "core/device_params.h"
#include "platform/gl/gl_api.h"

namespace bw {

// True when the driver offers multisampled targets of 2 samples or more. Needs SDL video to be
// initialised; opens and closes a hidden window of its own.
bool MultisamplingAvailable(GlApi api = GlApi::DesktopCore);

// The driver gave no context of the kind the window was prepared for (or an older one): the
// caller may prepare a window for the other kind and try again.
struct GlContextRefused : DeviceError {
    GlContextRefused(const std::string& what, GlRefusal refused)
        : DeviceError(what), refusal(std::move(refused)) {}
    GlRefusal refusal;
};

class GlDevice final : public Device {
public:
    // Window attributes for a context of that kind; call before creating the window.
    static void PrepareWindowAttributes(GlApi api = GlApi::DesktopCore);
    // Makes the context (of the kind the window was prepared for) and the off-screen target.
    // Throws DeviceError naming the back-buffer size and the reason; GlContextRefused when
    // there is no such context.
    static std::unique_ptr<GlDevice> Create(SDL_Window* window, const DeviceParams& params);

    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    bool HoldsLastFrame() override;
    void SetScissor(const PixelRect* rect) override;

    // What creation got.
    GlApi Api() const { return api_; }
    // The driver's words: "4.5 (Core Profile) Mesa 22.3.6", "OpenGL ES 3.2 Mesa 22.3.6".
    const std::string& DriverVersion() const { return driverVersion_; }
    bool VsyncOn() const { return vsyncOn_; }
    int Samples() const { return samples_; }  // 0 = no multisampling
    DepthFormat DepthBufferFormat() const { return depthFormat_; }
    int Width() const { return params_.width; }
    // Whether the current frame goes straight into the window (see the top of this file).
    bool DrawsToWindow() const;
    int Height() const { return params_.height; }

    // The frame as drawn so far (or the last one presented), RGBA8, rows top to bottom. Drawn
    // straight into the window, alpha reads 255 and the last presented frame is what the
    // driver keeps in the back buffer after the swap (Mesa keeps it).
    ImageData ReadBackBuffer();

    // Another window (made without OpenGL), drawn by this device's context: binds an
    // off-screen picture of the window's size (viewport its whole size, which comes back) until
    // PresentOther shows it in the window's surface, never waiting for the display, and binds
    // the main window's frame again.
    bool BeginOther(SDL_Window* other, int& width, int& height);
    void PresentOther(SDL_Window* other);
    // Instead of PresentOther: shows the window's last picture again.
    void PresentOtherAgain(SDL_Window* other);

    // Re-apply every GL state before every draw instead of only what changed (to catch a stale
    // state cache).
    void SetForceAllStates(bool on) { forceAll_ = on; }

    void SetRenderState(RenderState state, std::uint32_t value) override;
    void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) override;
    void SetTransform(TransformState state, const Matrix& matrix) override;
    void SetMaterial(const MaterialRecord& material) override;
    void SetLight(int index, const LightRecord& light) override;
    void LightEnable(int index, bool on) override;
    void SetTexture(int stage, TextureHandle texture) override;
    void SetVertexFormat(std::uint32_t fvf) override;

    void Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil) override;
    void BeginScene() override;
    void EndScene() override;
    void Present() override;
    void ReleaseFromThisThread() override;
    void TakeToThisThread() override;

    void DrawSubset(MeshHandle mesh, int subset) override;
    void DrawScreenStrip(int primitiveCount, const ScreenVertex* vertices) override;

    TextureHandle CreateTexture(const ImageData& image) override;
    MeshHandle CreateMesh(const MeshData& mesh) override;

    struct Impl;  // GL objects and the state cache; internal (gl_device_impl.h)

private:
    explicit GlDevice(SDL_Window* window, const DeviceParams& params);
    void BindFrameTarget();
    // The window's drawable size: read from the window on its own thread, else the size read
    // there last (SDL changes it while that thread handles the window's events).
    std::pair<int, int> DrawableSize();

    SDL_Window* window_;
    std::thread::id windowThread_ = std::this_thread::get_id();
    std::pair<int, int> drawableSize_{0, 0};
    DeviceParams params_;
    std::unique_ptr<Impl> impl_;
    GlApi api_ = GlApi::DesktopCore;
    std::string driverVersion_;
    bool vsyncOn_ = false;
    int samples_ = 0;
    DepthFormat depthFormat_ = DepthFormat::None;
    void SetScreenTargetSize(int width, int height);
    // The main window's frame again, after another window's picture.
    void BindMainFrame();
    bool forceAll_ = false;
};

}  // namespace bw
