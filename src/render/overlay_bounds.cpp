/*
 * Passes every call on to the wrapped device and keeps a list of the screen boxes the overlay pass
 * touched. A clear or a mesh draw replaces the list with one box over the whole frame, while each
 * strip of screen vertices adds its own box. Strips drawn after a clear still add boxes after the
 * whole-frame entry, and a clear after strips drops their boxes.
 */
#include "render/overlay_bounds.h"

#include <algorithm>
#include <cmath>

namespace bw {

void OverlayBounds::Clear(std::uint32_t flags, std::uint32_t colour, float z,
                          std::uint32_t stencil) {
    WholeFrame();
    device_.Clear(flags, colour, z, stencil);
}

void OverlayBounds::DrawSubset(MeshHandle mesh, int subset) {
    WholeFrame();
    device_.DrawSubset(mesh, subset);
}

void OverlayBounds::DrawScreenStrip(int primitiveCount, const ScreenVertex* vertices) {
    if (primitiveCount > 0) {
        float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
        // A strip of n triangles has n + 2 vertices, so two triangles read vertices 0 to 3.
        for (int i = 1; i < primitiveCount + 2; ++i) {
            x0 = std::min(x0, vertices[i].x), x1 = std::max(x1, vertices[i].x);
            y0 = std::min(y0, vertices[i].y), y1 = std::max(y1, vertices[i].y);
        }
        // A NaN or infinite coordinate makes the sum non-finite, so no box can bound the strip and
        // the whole frame is taken.
        if (!std::isfinite(x0 + x1 + y0 + y1)) {
            WholeFrame();
            device_.DrawScreenStrip(primitiveCount, vertices);
            return;
        }
        // Whole pixels and one more each side; a strip off the frame reaches nothing.
        const float w = static_cast<float>(width_), h = static_cast<float>(height_);
        const float left = std::clamp(std::floor(x0) - 1, 0.0f, w);
        const float right = std::clamp(std::ceil(x1) + 1, 0.0f, w);
        const float top = std::clamp(std::floor(y0) - 1, 0.0f, h);
        const float bottom = std::clamp(std::ceil(y1) + 1, 0.0f, h);
        // A strip wholly off the frame clamps to zero width or height and adds nothing: x from -50
        // to -10 gives left = clamp(-51) = 0 and right = clamp(-9) = 0.
        if (right > left && bottom > top)
            drawn_.push_back({static_cast<int>(left), static_cast<int>(top),
                              static_cast<int>(right - left), static_cast<int>(bottom - top)});
    }
    // A zero or negative count is still passed on, with no box recorded.
    device_.DrawScreenStrip(primitiveCount, vertices);
}

}  // namespace bw
