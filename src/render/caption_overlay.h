#pragma once
// The announcer's call as text at the foot of the screen, in a wood panel framed in brass: a
// rank call's word ("FAST") in its dial zone's colour, then the call's words, wrapped to fit.
// Drawn in the overlay pass over every view; above the draw-time readout while that shows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/device.h"
#include "game/draw_result.h"
#include "render/overlay_text.h"

namespace bw {

struct Caption {
    std::optional<DrawRank> rank;  // a rank call: its word comes first
    std::string text;
};

// "FAST", "MEDIUM", "SLOW".
std::string_view RankWord(DrawRank rank);

// The text in lines no wider than width (the first line starts firstIndent in); words stay
// whole, and a word wider than a line stands alone on its line.
std::vector<std::string> WrapText(const TextBatch& font, std::string_view text, float width,
                                  float firstIndent = 0);

// Expects overlay mode (RenderHud's). Without text in the fonts nothing is drawn.
void DrawCaption(Device& device, const OverlayFonts& fonts, const Caption& caption,
                 bool aboveReadout);

}  // namespace bw
