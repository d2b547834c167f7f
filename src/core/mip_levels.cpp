/*
 * Builds an RGBA8 image's chain of smaller levels in place: each level halves the one before
 * (never below 1) and averages 2 x 2 blocks with rounding, until a 1 x 1 level is made.
 */
#include "core/mip_levels.h"

#include <algorithm>

namespace bw {

void AddMipLevels(ImageData& image) {
    // Cleared first, so a second call replaces the chain instead of appending to it.
    image.mipLevels.clear();
    const ImageData* from = &image;
    while (from->width > 1 || from->height > 1) {
        ImageData level;
        level.width = std::max(1, from->width / 2);
        level.height = std::max(1, from->height / 2);
        level.rgba.resize(static_cast<std::size_t>(level.width) * level.height * 4);
        for (int y = 0; y < level.height; ++y) {
            // Clamping repeats the last row when the source is one row tall: a 1 x 4 image's
            // single column is counted twice.
            const int y0 = std::min(2 * y, from->height - 1),
                      y1 = std::min(2 * y + 1, from->height - 1);
            for (int x = 0; x < level.width; ++x) {
                const int x0 = std::min(2 * x, from->width - 1),
                          x1 = std::min(2 * x + 1, from->width - 1);
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](int px, int py) {
                        return static_cast<int>(
                            from->rgba[(static_cast<std::size_t>(py) * from->width + px) * 4 + c]);
                    };
                    const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                    level.rgba[(static_cast<std::size_t>(y) * level.width + x) * 4 + c] =
                        static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
        image.mipLevels.push_back(std::move(level));
        // from is taken again after each push_back because growing the vector may move the earlier
        // levels.
        from = &image.mipLevels.back();
    }
}

}  // namespace bw
