#pragma once
// The records' panels in the overlay pass: the game summary (each player's ten draws as bars
// coloured by the dial's zones, each with its time over it, the best and median draw, the
// count of each rank), the initials entry, and the table of fastest draws. Text comes from the
// overlay's fonts (overlay_text.h), sharp at any resolution. Without a font the panels, bars and
// frames are drawn without text.
#include <optional>
#include <string>
#include <vector>

#include "core/device.h"
#include "records/records_desk.h"
#include "render/menu_panel.h"
#include "render/overlay_text.h"

namespace bw {

// The fonts the panels use (render/overlay_text.h), by their old name.
inline constexpr const char* kRecordsFontFolder = kOverlayFontFolder;

class RecordsOverlay {
public:
    // Rasterises the fonts for a resWidth x resHeight display and makes their textures. Returns the
    // reason when there is no text (the panels still draw); DeviceError passes through.
    std::optional<std::string> Create(Device& device, const AssetReader& reader, float resWidth,
                                      float resHeight,
                                      const std::string& fontFolder = kRecordsFontFolder);

    // Draws the view's panel; expects overlay mode (RenderHud's). Draws nothing before Create.
    void Draw(Device& device, const RecordsView& view) const;

    bool HasText() const { return fonts_.HasText(); }
    // The fonts, for other text of the overlay pass (the attract prompt).
    const OverlayFonts& Fonts() const { return fonts_; }

private:
    void DrawSummary(TextBatch& solid, TextBatch& title, TextBatch& body,
                     const RecordsView& view) const;
    void DrawInitials(TextBatch& solid, TextBatch& title, TextBatch& body,
                      const RecordsView& view) const;
    void DrawTable(TextBatch& solid, TextBatch& title, TextBatch& body,
                   const RecordsView& view) const;

    float w_ = 0, h_ = 0;
    OverlayFonts fonts_;
};

// What a frame draws of the records: the overlay and this frame's view of the desk (and the
// operator's menu, drawn in the records' fonts).
struct RecordsFrame {
    const RecordsOverlay* overlay = nullptr;
    RecordsView view;
    // The operator's menu, while it is open: it covers the panels, the logos and the prompts.
    const MenuView* menu = nullptr;
};

// A draw time as the panels show it: "183 ms".
std::string FormatDrawMs(double ms);
// A draw time over its bar in the summary, short enough for the bar's width: milliseconds
// under a second ("183"), tenths of a second, cut down, from a second on ("1.2s").
std::string BarTimeText(double ms);

}  // namespace bw
