#pragma once
// Text and plain shapes in the overlay pass: font atlases (the panels' titles and body text, and
// the prompts' lettering) made for the display's height so text is sharp at any resolution, and
// a batch that gathers the quads of one texture and draws them as one strip. The records'
// panels and the attract prompt draw with them. Without a font, text draws nothing and shapes
// still draw.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset_reader.h"
#include "core/device.h"

namespace bw {

// Colours of the overlays (ARGB): the dial's zones and the cabinet's brass and wood.
namespace records_colour {
constexpr std::uint32_t kFast = 0xFF3CB043, kMedium = 0xFFFFB000, kSlow = 0xFFD03020;
constexpr std::uint32_t kBrass = 0xFFD8A848, kCream = 0xFFF4E8C8, kWood = 0xFF2A160A;
constexpr std::uint32_t kDim = 0xFF8C7656;
}  // namespace records_colour

// The default fonts (Debian's fonts-dejavu-core).
inline constexpr const char* kOverlayFontFolder = "/usr/share/fonts/truetype/dejavu";

// Quads of one texture, drawn as one triangle strip (degenerate triangles join them).
class TextBatch {
public:
    // atlas: the font of the texture, or null for a plain white texture (shapes only). unit:
    // how long an atlas pixel is where the text is placed (1: the target's pixels).
    TextBatch(const FontAtlas* atlas, TextureHandle texture, float unit = 1)
        : atlas_(atlas), texture_(texture), unit_(unit) {}

    void Rect(float x0, float y0, float x1, float y1, std::uint32_t colour, bool shade = false);
    // Frame of thickness t inside the rectangle.
    void Frame(float x0, float y0, float x1, float y1, float t, std::uint32_t colour);
    // The overlays' panel: wood shade in a brass frame with a dim line inside it; u is the
    // screen's height / 480, which sets the frames' thickness.
    void Panel(float x0, float y0, float x1, float y1, float u);
    float Width(std::string_view text) const;
    float Ascent() const { return atlas_ != nullptr ? atlas_->ascent * unit_ : 0; }
    // Text from the pen at (x, baseline y); align -1 left, 0 centre, 1 right of x.
    void Text(float x, float y, std::string_view text, std::uint32_t colour, int align = -1);
    // Moves every point gathered so far (a picture turned with its monitor).
    template <typename Map>
    void MapPoints(const Map& map) {
        for (ScreenVertex& v : vertices_) map(v.x, v.y);
    }
    // Draws what was gathered, and empties the batch.
    void Flush(Device& device);

private:
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              std::uint32_t colour);

    const FontAtlas* atlas_;
    TextureHandle texture_;
    float unit_;
    std::vector<ScreenVertex> vertices_;
};

class OverlayFonts {
public:
    // Rasterises the fonts for a resWidth x resHeight display and makes their textures. Returns
    // the reason when there is no text (shapes still draw); DeviceError passes through.
    // pixelsPerUnit: the target's pixels to one unit of that display when it is drawn scaled
    // (the fonts are then rasterised at the size they are shown, and placed in its units).
    std::optional<std::string> Create(Device& device, const AssetReader& reader, float resWidth,
                                      float resHeight,
                                      const std::string& fontFolder = kOverlayFontFolder,
                                      float pixelsPerUnit = 1);

    bool Created() const { return created_; }
    bool HasText() const { return title_.has_value(); }
    float Width() const { return w_; }
    float Height() const { return h_; }

    // Batches for the title font, the body font, the prompts' font (the serif of the "INSERT
    // COIN" picture, at its letters' size), and shapes (the body's solid texels, or a white
    // picture without fonts).
    TextBatch Title() const;
    TextBatch Body() const;
    TextBatch Prompt() const;
    TextBatch Shapes() const;

private:
    struct Font {
        FontAtlas atlas;
        TextureHandle texture;
    };
    struct Baked {
        std::optional<FontAtlas> title, body, prompt;
        std::string whyNot;
    };
    static Baked Bake(const AssetReader& reader, float resHeight, const std::string& fontFolder);

    float w_ = 0, h_ = 0;
    float unit_ = 1;  // units to an atlas pixel
    bool created_ = false;
    std::optional<Font> title_, body_, prompt_;
    TextureHandle solidTexture_;
};

}  // namespace bw
