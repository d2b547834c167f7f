#include "render/backbox_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bw {
namespace {

struct Design {
    float width, height;
    std::array<PanelRect, kBackboxPartCount> parts;  // in BackboxPart's order
};

// A stretch bar: marquee in the middle, a score window on each side, the rounds and the last
// draw under the marquee.
constexpr Design kWide = {1280,
                          400,
                          {{{340, 24, 940, 204},
                            {326, 10, 954, 218},
                            {60, 110, 300, 290},
                            {980, 110, 1220, 290},
                            {520, 228, 760, 300},
                            {440, 316, 840, 380},
                            {240, 40, 1040, 360},
                            {140, 20, 1140, 380}}}};

// A 4:3 panel: the marquee on top, the score windows under it, then the rounds and the draw.
constexpr Design kSquare = {960,
                            720,
                            {{{180, 40, 780, 220},
                              {166, 26, 794, 234},
                              {80, 270, 420, 490},
                              {540, 270, 880, 490},
                              {330, 520, 630, 600},
                              {230, 620, 730, 690},
                              {80, 120, 880, 600},
                              {60, 30, 900, 690}}}};

int NormalRotation(int rotation) {
    return rotation == 90 || rotation == 180 || rotation == 270 ? rotation : 0;
}

const Design& DesignOf(BackboxDesign design) {
    return design == BackboxDesign::Wide ? kWide : kSquare;
}

}  // namespace

BackboxLayout LayOutBackbox(int width, int height, int rotation) {
    BackboxLayout layout;
    layout.rotation = NormalRotation(rotation);
    layout.windowWidth = std::max(0, width);
    layout.windowHeight = std::max(0, height);
    // The frame as the viewer sees it: a monitor on its side swaps its sides.
    const bool sideways = layout.rotation == 90 || layout.rotation == 270;
    const float frameW = static_cast<float>(sideways ? layout.windowHeight : layout.windowWidth);
    const float frameH = static_cast<float>(sideways ? layout.windowWidth : layout.windowHeight);
    if (frameW <= 0 || frameH <= 0) return layout;
    // The design whose shape is nearer the frame's, by the ratio of the two shapes.
    const auto misfit = [&](const Design& d) {
        return std::abs(std::log((frameW / frameH) / (d.width / d.height)));
    };
    layout.design = misfit(kWide) <= misfit(kSquare) ? BackboxDesign::Wide : BackboxDesign::Square;
    const Design& d = DesignOf(layout.design);
    layout.designWidth = d.width;
    layout.designHeight = d.height;
    layout.scale = std::min(frameW / d.width, frameH / d.height);
    layout.originX = (frameW - d.width * layout.scale) / 2;
    layout.originY = (frameH - d.height * layout.scale) / 2;
    return layout;
}

PanelRect BackboxLayout::Part(BackboxPart part) const {
    return DesignOf(design).parts[static_cast<std::size_t>(part)];
}

PanelPoint BackboxLayout::ToWindow(PanelPoint p) const {
    const float x = originX + p.x * scale, y = originY + p.y * scale;
    const float w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight);
    switch (rotation) {
        case 90:
            return {w - y, x};
        case 180:
            return {w - x, h - y};
        case 270:
            return {y, h - x};
        default:
            return {x, y};
    }
}

PanelRect BackboxLayout::PanelOnWindow() const {
    const PanelPoint a = ToWindow({0, 0}), b = ToWindow({designWidth, designHeight});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace bw
