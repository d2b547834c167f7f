/*
 * ForwardingDevice implements every Device method, even the ones with default bodies, by calling
 * the same method on the wrapped device with the same arguments and returning its result. A
 * subclass therefore overrides only the calls it watches or changes.
 */
#pragma once
// A device that hands every call on to another; a base for devices that watch or change a few
// calls on their way (what the overlays cover, a frame without some kind of work).
#include "core/device.h"

namespace bw {

class ForwardingDevice : public Device {
public:
    // The wrapped device is held by reference, so it must outlive this one.
    explicit ForwardingDevice(Device& device) : device_(device) {}

    void SetRenderState(RenderState state, std::uint32_t value) override {
        device_.SetRenderState(state, value);
    }
    void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) override {
        device_.SetTextureStageState(stage, state, value);
    }
    void SetTransform(TransformState state, const Matrix& matrix) override {
        device_.SetTransform(state, matrix);
    }
    void SetMaterial(const MaterialRecord& material) override { device_.SetMaterial(material); }
    void SetLight(int index, const LightRecord& light) override { device_.SetLight(index, light); }
    void LightEnable(int index, bool on) override { device_.LightEnable(index, on); }
    void SetTexture(int stage, TextureHandle texture) override {
        device_.SetTexture(stage, texture);
    }
    void SetVertexFormat(std::uint32_t fvf) override { device_.SetVertexFormat(fvf); }
    void Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil) override {
        device_.Clear(flags, colour, z, stencil);
    }
    void BeginScene() override { device_.BeginScene(); }
    void EndScene() override { device_.EndScene(); }
    void Present() override { device_.Present(); }
    void DrawSubset(MeshHandle mesh, int subset) override { device_.DrawSubset(mesh, subset); }
    void DrawScreenStrip(int primitiveCount, const ScreenVertex* vertices) override {
        device_.DrawScreenStrip(primitiveCount, vertices);
    }
    // These calls are forwarded rather than left to Device's defaults, so a wrapper reports the
    // inner device's frame retention and applies its scissor.
    bool HoldsLastFrame() override { return device_.HoldsLastFrame(); }
    void SetScissor(const PixelRect* rect) override { device_.SetScissor(rect); }
    // A DeviceError thrown by the wrapped device passes straight through to the caller.
    TextureHandle CreateTexture(const ImageData& image) override {
        return device_.CreateTexture(image);
    }
    MeshHandle CreateMesh(const MeshData& mesh) override { return device_.CreateMesh(mesh); }
    // The thread handover reaches the wrapped device, which is the one that owns the context.
    void ReleaseFromThisThread() override { device_.ReleaseFromThisThread(); }
    void TakeToThisThread() override { device_.TakeToThisThread(); }

protected:
    // Protected, so an override can pass on a changed call, or one of its own, to the wrapped
    // device directly.
    Device& device_;
};

}  // namespace bw
