/*
 * Bakes a font file into one square atlas picture of printable ASCII glyphs. The file is read
 * whole and checked by stb_truetype, and its vertical metrics are scaled to the requested pixel
 * height. The chosen glyphs are then packed into a power-of-two square that doubles until they
 * fit, up to 4096. Two small filled blocks are painted in the bottom-right corner, and the
 * coverage becomes the alpha of white RGBA pixels.
 */
#include "platform/assets/font_atlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

// The implementation comes from Debian's libstb.
#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace bw {

std::optional<FontAtlas> BakeFontAtlas(const std::string& fontFile, float pixelHeight,
                                       std::string& whyNot, std::string_view characters) {
    std::ifstream in(fontFile, std::ios::binary);
    if (!in) {
        whyNot = "cannot open " + fontFile;
        return std::nullopt;
    }
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The size is checked first so the offset lookup is never handed fewer bytes than a font
    // header.
    if (ttf.size() < 12 ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        whyNot = fontFile + " is not a TrueType font";
        return std::nullopt;
    }
    FontAtlas atlas;
    atlas.pixelHeight = pixelHeight;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    atlas.ascent = static_cast<float>(ascent) * scale;
    // The font's descent is negative in its own units, so it is negated to make both metrics
    // positive pixel distances.
    atlas.descent = static_cast<float>(-descent) * scale;

    // The printable ASCII codes to draw, in order.
    std::vector<int> codes;
    // An empty characters string keeps all 95 codes from space to tilde; otherwise only those that
    // also appear in it, so characters outside that range are ignored.
    for (int c = ' '; c <= '~'; ++c)
        if (characters.empty() || characters.find(static_cast<char>(c)) != std::string_view::npos)
            codes.push_back(c);
    const int count = static_cast<int>(codes.size());

    // A square that holds the glyphs of this size with room to spare, in powers of two.
    int edge = 64;
    // First guess: edge squared must reach 0.9 x pixelHeight squared per glyph; for 95 glyphs at
    // 32 pixels that is 87552, so 64, 128 and 256 (65536) fall short and the search starts at 512.
    while (static_cast<float>(edge * edge) <
           pixelHeight * pixelHeight * static_cast<float>(count) * 0.9f)
        edge *= 2;
    // Each pass packs into a fresh zeroed buffer; a failed pack or glyphs that reach into the
    // corner double the edge and try again.
    for (;; edge *= 2) {
        std::vector<unsigned char> coverage(static_cast<std::size_t>(edge * edge), 0);
        stbtt_pack_context pack;
        // Stride 0 makes rows exactly edge bytes apart, and padding 1 leaves a blank pixel between
        // neighbouring glyphs.
        if (!stbtt_PackBegin(&pack, coverage.data(), edge, edge, 0, 1, nullptr)) {
            whyNot = "cannot rasterise " + fontFile;
            return std::nullopt;
        }
        std::vector<stbtt_packedchar> packed(codes.size());
        stbtt_pack_range range{};
        range.font_size = pixelHeight;
        range.array_of_unicode_codepoints = codes.data();
        range.num_chars = count;
        range.chardata_for_range = packed.data();
        const bool fits = stbtt_PackFontRanges(&pack, ttf.data(), 0, &range, 1) != 0;
        stbtt_PackEnd(&pack);
        if (!fits) {
            // 4096 is the largest edge tried, so a failure at 2048 still gets one more pass at
            // 4096.
            if (edge >= 4096) {
                whyNot = "the glyphs of " + fontFile + " do not fit a 4096 picture";
                return std::nullopt;
            }
            continue;
        }
        // The solid block goes in the bottom-right corner, below every glyph row if possible.
        int bottom = 0;
        for (const auto& p : packed) bottom = std::max(bottom, int(p.y1));
        // The blocks take rows edge-6 to edge-3, so glyph rows must end at least six rows above
        // the bottom; otherwise the square doubles.
        if (bottom + 6 > edge) continue;
        // Each sample point lies inside its own 4x4 block: the solid one of coverage 255 and,
        // eight pixels to the left, the shade one of 200.
        atlas.solidX = edge - 4;
        atlas.solidY = edge - 4;
        atlas.shadeX = edge - 12;
        atlas.shadeY = edge - 4;
        for (int y = edge - 6; y < edge - 2; ++y) {
            for (int x = edge - 6; x < edge - 2; ++x)
                coverage[static_cast<std::size_t>(y * edge + x)] = 255;
            for (int x = edge - 14; x < edge - 10; ++x)
                coverage[static_cast<std::size_t>(y * edge + x)] = 200;
        }
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const auto& p = packed[i];
            // Glyphs are stored by code minus space, so slot 0 is space and slot 94 is tilde;
            // codes left out keep their default record.
            atlas.glyphs[static_cast<std::size_t>(codes[i] - ' ')] =
                AtlasGlyph{p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance};
        }
        atlas.image.width = atlas.image.height = edge;
        atlas.image.rgba.resize(static_cast<std::size_t>(edge * edge * 4));
        // Every pixel is white, with coverage as its alpha: 0 is fully clear and 255 is opaque.
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            atlas.image.rgba[i * 4 + 0] = atlas.image.rgba[i * 4 + 1] =
                atlas.image.rgba[i * 4 + 2] = 255;
            atlas.image.rgba[i * 4 + 3] = coverage[i];
        }
        return atlas;
    }
}

}  // namespace bw
