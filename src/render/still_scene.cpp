#include "render/still_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bw {
namespace {

// Drawing the scene once more under a scissor costs about as much as shading this many pixels
// (every mesh goes through the vertex stage again), measured with llvmpipe at 1920 x 1080.
constexpr std::int64_t kPassCostPixels = 320 * 320;

std::int64_t Area(const PixelRect& r) {
    return static_cast<std::int64_t>(r.width) * r.height;
}

PixelRect Joined(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

PixelRect ScreenRectOf(const SubsetBox& box, const Matrix& worldViewProj, int width, int height) {
    if (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z) return {};
    // In normalised device coordinates, y up.
    float left = INFINITY, right = -INFINITY, top = -INFINITY, bottom = INFINITY;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                        corner & 4 ? box.max.z : box.min.z};
        const auto clip = TransformPoint(p, worldViewProj);
        // At or behind the eye the corner has no place on the screen: take all of it.
        if (clip[3] <= 1e-4f) return {0, 0, width, height};
        const float x = clip[0] / clip[3], y = clip[1] / clip[3];
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::max(top, y);
        bottom = std::min(bottom, y);
    }
    if (right < -1 || left > 1 || top < -1 || bottom > 1) return {};
    left = std::max(left, -1.0f), right = std::min(right, 1.0f);
    bottom = std::max(bottom, -1.0f), top = std::min(top, 1.0f);
    // Pixels, rows from the top, widened to whole pixels and one more each side.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const int x0 = std::max(0, static_cast<int>(std::floor((left + 1) * 0.5f * w)) - 1);
    const int x1 = std::min(width, static_cast<int>(std::ceil((right + 1) * 0.5f * w)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor((1 - top) * 0.5f * h)) - 1);
    const int y1 = std::min(height, static_cast<int>(std::ceil((1 - bottom) * 0.5f * h)) + 1);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<PixelRect> JoinRects(std::vector<PixelRect> rects) {
    std::erase_if(rects, [](const PixelRect& r) { return r.width <= 0 || r.height <= 0; });
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < rects.size() && !joined; ++j) {
                const PixelRect both = Joined(rects[i], rects[j]);
                if (Area(both) > Area(rects[i]) + Area(rects[j]) + kPassCostPixels) continue;
                rects[i] = both;
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
        }
    }
    return rects;
}

std::optional<std::vector<PixelRect>> StillScene::Begin(Device& device, const StillView& view,
                                                        const std::vector<PixelRect>& moving) {
    redrawn_ = false;
    if (!last_ || *last_ != view || !device.HoldsLastFrame()) return std::nullopt;
    std::vector<PixelRect> all = moving;
    all.insert(all.end(), lastMoving_.begin(), lastMoving_.end());
    all.insert(all.end(), lastOverlays_.begin(), lastOverlays_.end());
    std::vector<PixelRect> redraw = JoinRects(std::move(all));
    // Against drawing it all once: the parts' pixels and one more pass through every mesh
    // per part.
    const std::int64_t frame = static_cast<std::int64_t>(view.width) * view.height;
    std::int64_t cost = 0;
    for (const PixelRect& r : redraw) cost += Area(r) + kPassCostPixels;
    if (cost >= frame + kPassCostPixels) return std::nullopt;
    redrawn_ = true;
    return redraw;
}

void StillScene::End(const StillView& view, std::vector<PixelRect> moving,
                     std::vector<PixelRect> overlays) {
    last_ = view;
    lastMoving_ = std::move(moving);
    lastOverlays_ = std::move(overlays);
}

}  // namespace bw
