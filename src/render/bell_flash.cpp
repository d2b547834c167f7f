#include "render/bell_flash.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/overlay_text.h"

namespace bw {
namespace {

// One strip round the screen between the rectangle inset by `in` and the one inset by `out`
// (outer corner, inner corner, clockwise from the top left, closed), untextured.
void DrawRing(Device& device, float width, float height, float out, float in,
              std::uint32_t colour) {
    const auto at = [colour](float x, float y) {
        ScreenVertex v;
        v.x = x;
        v.y = y;
        v.rhw = 1;
        v.colour = colour;
        return v;
    };
    const float ox0 = out, oy0 = out, ox1 = width - out, oy1 = height - out;
    const float ix0 = in, iy0 = in, ix1 = width - in, iy1 = height - in;
    const std::array<ScreenVertex, 10> ring = {
        at(ox0, oy0), at(ix0, iy0), at(ox1, oy0), at(ix1, iy0), at(ox1, oy1),
        at(ix1, iy1), at(ox0, oy1), at(ix0, iy1), at(ox0, oy0), at(ix0, iy0),
    };
    device.DrawScreenStrip(static_cast<int>(ring.size()) - 2, ring.data());
}

}  // namespace

MaterialRecord BellFlashMaterial(const MaterialRecord& own) {
    MaterialRecord m = own;
    // A warm white: the displays' glass and the bulbs light up in the brass's colour.
    m.emissive = ColourValue{1.0f, 0.93f, 0.75f, 1.0f};
    return m;
}

void DrawBellFrame(Device& device, float width, float height) {
    // About 12 pixels at 640 x 480: plain at a glance, and the middle of the screen stays free.
    const float t = std::max(6.0f, std::round(height / 40));
    const float edge = std::max(1.0f, std::round(t / 4));
    device.SetTexture(0, kNoTexture);
    DrawRing(device, width, height, 0, t, records_colour::kBrass);
    DrawRing(device, width, height, t, t + edge, records_colour::kCream);
}

}  // namespace bw
