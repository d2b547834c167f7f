#pragma once
// Most of a game the camera and the cabinets stand still. When the device's frame starts out as
// the last frame presented, a frame then draws the scene again only where something may have
// changed since (the needles, the score displays and the marquee, and wherever the last
// frame's overlays lay), under a scissor, and the overlays over all as ever. What those parts
// cover is worked out from boxes round them, so every pixel comes out as a whole drawing would
// make it.
#include <optional>
#include <vector>

#include "core/device.h"
#include "core/math3d.h"
#include "scene/scene_assets.h"

namespace bw {

// Everything the unmoving part of the scene depends on.
struct StillView {
    Matrix view, projection;
    float spinAngle = 0;
    bool split = false, attract = false;
    int width = 0, height = 0;
    friend bool operator==(const StillView&, const StillView&) = default;
};

// The pixels a box can cover once drawn through worldViewProj on a width x height frame, with
// a pixel to spare each side; the whole frame when part of the box lies behind the eye;
// nothing (width 0) when the box is empty or off the frame.
PixelRect ScreenRectOf(const SubsetBox& box, const Matrix& worldViewProj, int width, int height);

// Fewer, larger rectangles covering at least the same pixels: two are joined when drawing the
// scene once more would cost more than the extra pixels of their joint rectangle.
std::vector<PixelRect> JoinRects(std::vector<PixelRect> rects);

class StillScene {
public:
    // At the start of a frame's scene: when the device holds the last frame and it showed this
    // view, the parts to draw again (where the moving parts are now or were then, and where the
    // overlays were); otherwise nothing, and the whole scene is to be drawn.
    std::optional<std::vector<PixelRect>> Begin(Device& device, const StillView& view,
                                                const std::vector<PixelRect>& moving);
    // At the end of the frame: its view, its moving parts and where its overlays lay.
    void End(const StillView& view, std::vector<PixelRect> moving, std::vector<PixelRect> overlays);
    // Whether the last frame began from the one before.
    bool Redrawn() const { return redrawn_; }

private:
    std::optional<StillView> last_;
    std::vector<PixelRect> lastMoving_, lastOverlays_;
    bool redrawn_ = false;
};

}  // namespace bw
