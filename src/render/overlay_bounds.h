#pragma once
// A device that passes everything on and notes where the overlay pass drew: the box round each
// strip of screen vertices. A mesh or a clear in the pass counts as the whole frame.
#include <vector>

#include "core/device.h"

namespace bw {

class OverlayBounds final : public Device {
public:
    OverlayBounds(Device& device, int width, int height)
        : device_(device), width_(width), height_(height) {}

    const std::vector<PixelRect>& Drawn() const { return drawn_; }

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
    void Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil) override;
    void BeginScene() override { device_.BeginScene(); }
    void EndScene() override { device_.EndScene(); }
    void Present() override { device_.Present(); }
    void DrawSubset(MeshHandle mesh, int subset) override;
    void DrawScreenStrip(int primitiveCount, const ScreenVertex* vertices) override;
    TextureHandle CreateTexture(const ImageData& image) override {
        return device_.CreateTexture(image);
    }
    MeshHandle CreateMesh(const MeshData& mesh) override { return device_.CreateMesh(mesh); }
    bool HoldsLastFrame() override { return device_.HoldsLastFrame(); }
    void SetScissor(const PixelRect* rect) override { device_.SetScissor(rect); }

private:
    void WholeFrame() { drawn_.assign(1, PixelRect{0, 0, width_, height_}); }

    Device& device_;
    int width_, height_;
    std::vector<PixelRect> drawn_;
};

}  // namespace bw
