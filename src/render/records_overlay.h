#pragma once
// The records' panels in the overlay pass: the game summary (each player's ten draws as bars
// coloured by the dial's zones, the best and median draw, the count of each rank), the initials
// entry, and the table of fastest draws. Text comes from two font atlases (titles and body)
// drawn at the size they were rasterised for the display, so it is sharp at any resolution.
// Without a font the panels, bars and frames are drawn without text.
#include <optional>
#include <string>
#include <vector>

#include "core/device.h"
#include "platform/assets/font_atlas.h"
#include "records/records_desk.h"

namespace bw {

// Colours of the panels (ARGB): the dial's zones and the cabinet's brass and wood.
namespace records_colour {
constexpr std::uint32_t kFast = 0xFF3CB043, kMedium = 0xFFFFB000, kSlow = 0xFFD03020;
constexpr std::uint32_t kBrass = 0xFFD8A848, kCream = 0xFFF4E8C8, kWood = 0xFF2A160A;
constexpr std::uint32_t kDim = 0xFF8C7656;
}  // namespace records_colour

// The default fonts (Debian's fonts-dejavu-core).
inline constexpr const char* kRecordsFontFolder = "/usr/share/fonts/truetype/dejavu";

class RecordsOverlay {
public:
    // Rasterises the fonts for a resWidth x resHeight display and makes their textures. Returns the
    // reason when there is no text (the panels still draw); DeviceError passes through.
    std::optional<std::string> Create(Device& device, float resWidth, float resHeight,
                                      const std::string& fontFolder = kRecordsFontFolder);

    // Draws the view's panel; expects overlay mode (RenderHud's). Draws nothing before Create.
    void Draw(Device& device, const RecordsView& view) const;

    bool HasText() const { return title_.has_value(); }

private:
    struct Font {
        FontAtlas atlas;
        TextureHandle texture;
    };
    class Batch;
    void DrawSummary(Batch& solid, Batch& title, Batch& body, const RecordsView& view) const;
    void DrawInitials(Batch& solid, Batch& title, Batch& body, const RecordsView& view) const;
    void DrawTable(Batch& solid, Batch& title, Batch& body, const RecordsView& view) const;

    // The two atlases (title, body), or why there are none.
    struct Baked {
        std::optional<FontAtlas> title, body;
        std::string whyNot;
    };
    static Baked Bake(float resHeight, const std::string& fontFolder);

    float w_ = 0, h_ = 0;
    bool created_ = false;
    std::optional<Font> title_, body_;
    TextureHandle solidTexture_;  // a white picture for the panels when there is no font
};

// What a frame draws of the records: the overlay and this frame's view of the desk.
struct RecordsFrame {
    const RecordsOverlay* overlay = nullptr;
    RecordsView view;
};

// A draw time as the panels show it: "183 ms".
std::string FormatDrawMs(double ms);

}  // namespace bw
