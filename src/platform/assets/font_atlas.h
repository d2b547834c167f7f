#pragma once
// Glyphs of a TrueType font rasterised into one picture, for text drawn as textured quads.
// stb_truetype stays behind this header. The picture is white with the glyphs' coverage in
// alpha, so a quad's vertex colour tints its text; a block of solid texels serves for plain
// rectangles (bars, panels) from the same texture, and a block of translucent ones for shades.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/device.h"

namespace bw {

// One glyph of the printable ASCII range: where it lies in the picture (texels) and how it
// sits on the pen position (pixels, y down from the baseline).
struct AtlasGlyph {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float offsetX = 0, offsetY = 0;
    float advance = 0;
};

struct FontAtlas {
    ImageData image;
    float pixelHeight = 0;                // the size the glyphs were drawn at
    float ascent = 0;                     // pixels above the baseline
    float descent = 0;                    // pixels below the baseline (positive)
    std::array<AtlasGlyph, 95> glyphs{};  // ' ' .. '~'
    int solidX = 0, solidY = 0;           // centre of a 4 x 4 block of opaque texels
    int shadeX = 0, shadeY = 0;           // centre of a 4 x 4 block at alpha 200

    const AtlasGlyph* Glyph(char c) const {
        return c >= ' ' && c <= '~' ? &glyphs[static_cast<std::size_t>(c - ' ')] : nullptr;
    }
};

// Rasterises printable ASCII of the font file at pixelHeight (the font's full height, ascent
// plus descent); with characters, only those (a smaller picture, made sooner), the others
// drawing nothing. Returns nothing, with the reason in whyNot, when the file is missing or not
// a font.
std::optional<FontAtlas> BakeFontAtlas(const std::string& fontFile, float pixelHeight,
                                       std::string& whyNot, std::string_view characters = {});

}  // namespace bw
