#pragma once
// Reading the game's files into the device's plain records: meshes, pictures and fonts. The
// scene and the overlays read through this; the start-up hands them the real reader
// (platform/assets) and keeps the libraries that decode the files out of their sight.
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/device.h"

namespace bw {

// A file the scene needs that is missing, unreadable or of no known kind. The message names
// the file and the reason; start-up cannot go on without it.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One glyph of the printable ASCII range: where it lies in the picture (texels) and how it
// sits on the pen position (pixels, y down from the baseline).
struct AtlasGlyph {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float offsetX = 0, offsetY = 0;
    float advance = 0;
};

// Glyphs of a TrueType font rasterised into one picture, for text drawn as textured quads. The
// picture is white with the glyphs' coverage in alpha, so a quad's vertex colour tints its
// text; a block of solid texels serves for plain rectangles (bars, panels) from the same
// texture, and a block of translucent ones for shades.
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

class AssetReader {
public:
    virtual ~AssetReader() = default;

    // A ".x" mesh with the file's own coordinates, winding and texture coordinates: one subset
    // per material in file order, unused materials included. Throws AssetError.
    virtual MeshData Mesh(const std::string& path) const = 0;
    // A picture decoded to RGBA8 and scaled to width x height with point sampling, alpha kept.
    // Throws AssetError.
    virtual ImageData Image(const std::string& path, int width, int height) const = 0;
    // Printable ASCII of the font file at pixelHeight (the font's full height, ascent plus
    // descent); with characters, only those, the others drawing nothing. Nothing, with the
    // reason in whyNot, when the file is missing or not a font.
    virtual std::optional<FontAtlas> Font(const std::string& fontFile, float pixelHeight,
                                          std::string& whyNot,
                                          std::string_view characters) const = 0;
};

}  // namespace bw
