/*
 * Builds overlay quads of pixel positions and texture coordinates, and trims a quad to the
 * bounding box of its picture's non-transparent texels.
 */
#include "scene/overlay_quads.h"

#include <algorithm>
#include <cmath>

namespace bw {
namespace {

constexpr std::uint32_t kOverlayColour = 0x00FFFFFF;

}  // namespace

std::int32_t RoundEdge(float edge) {
    // Under the default rounding mode halves go to even: 512.5 gives 512.
    return static_cast<std::int32_t>(std::nearbyint(edge));
}

ScreenVertex MakeScreenVertex(float x, float y, float z, float rhw, std::uint32_t colour,
                              std::uint32_t specular, float tu, float tv) {
    return {x, y, z, rhw, colour, specular, tu, tv, tu, tv};
}

ScreenQuad QuadOf(float x0, float x1, float y0, float y1, float u0, float u1, float v0, float v1) {
    return {MakeScreenVertex(x0, y0, 0, 1, kOverlayColour, 0, u0, v0),
            MakeScreenVertex(x1, y0, 0, 1, kOverlayColour, 0, u1, v0),
            MakeScreenVertex(x0, y1, 0, 1, kOverlayColour, 0, u0, v1),
            MakeScreenVertex(x1, y1, 0, 1, kOverlayColour, 0, u1, v1)};
}

ScreenQuad VisiblePart(const ScreenQuad& quad, const ImageData& image, int margin) {
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Four bytes per texel with alpha last; rgba must hold width * height * 4 bytes.
            if (image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    const float x0 = quad[0].x, x1 = quad[3].x, y0 = quad[0].y, y1 = quad[3].y;
    // With no opaque texel right stays -1: a zero-area quad at the top-left corner.
    if (right < 0) return QuadOf(x0, x0, y0, y0, 0, 0, 0, 0);
    const auto fraction = [](int texel, int size) {
        return static_cast<float>(texel) / static_cast<float>(size);
    };
    const float u0 = fraction(std::max(left - margin, 0), image.width);
    const float u1 = fraction(std::min(right + 1 + margin, image.width), image.width);
    const float v0 = fraction(std::max(top - margin, 0), image.height);
    const float v1 = fraction(std::min(bottom + 1 + margin, image.height), image.height);
    // Texel fractions map linearly across the quad: opaque columns 10 to 29 of a 100-wide image
    // with margin 2 give u from 0.08 to 0.32, so on a quad spanning x 0 to 400 the part runs from
    // 32 to 128.
    auto x = [&](float u) { return x0 + u * (x1 - x0); };
    auto y = [&](float v) { return y0 + v * (y1 - y0); };
    return QuadOf(x(u0), x(u1), y(v0), y(v1), u0, u1, v0, v1);
}

}  // namespace bw
