#pragma once
// The overlays' screen quads: pre-transformed corners in back-buffer pixels, and the part of a
// quad its picture really covers.
#include <array>
#include <cstdint>

#include "core/device.h"

namespace bw {

using ScreenQuad = std::array<ScreenVertex, 4>;  // top-left, top-right, bottom-left, bottom-right

ScreenVertex MakeScreenVertex(float x, float y, float z, float rhw, std::uint32_t colour,
                              std::uint32_t specular, float tu, float tv);

// A white quad from (x0, y0) to (x1, y1) showing the texels from (u0, v0) to (u1, v1).
ScreenQuad QuadOf(float x0, float x1, float y0, float y1, float u0, float u1, float v0, float v1);

// The part of quad (corners as QuadOf builds them) covering the texels of image whose alpha is
// not 0, widened by `margin` texels; a zero-area quad when every texel is clear.
ScreenQuad VisiblePart(const ScreenQuad& quad, const ImageData& image, int margin = 2);

// A texture edge of a quad's size, in whole pixels.
std::int32_t RoundEdge(float edge);

}  // namespace bw
