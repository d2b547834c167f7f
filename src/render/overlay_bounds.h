#pragma once
// A device that passes everything on and notes where the overlay pass drew: the box round each
// strip of screen vertices. A mesh or a clear in the pass counts as the whole frame.
#include <vector>

#include "core/forwarding_device.h"

namespace bw {

class OverlayBounds final : public ForwardingDevice {
public:
    OverlayBounds(Device& device, int width, int height)
        : ForwardingDevice(device), width_(width), height_(height) {}

    const std::vector<PixelRect>& Drawn() const { return drawn_; }

    void Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil) override;
    void DrawSubset(MeshHandle mesh, int subset) override;
    void DrawScreenStrip(int primitiveCount, const ScreenVertex* vertices) override;

private:
    void WholeFrame() { drawn_.assign(1, PixelRect{0, 0, width_, height_}); }

    int width_, height_;
    std::vector<PixelRect> drawn_;
};

}  // namespace bw
