/*
 * Lays the announcer's call out as text. RankWord names a rank, and WrapText breaks the call into
 * lines that fit a width, taking an indent for the first line. DrawCaption sizes a wood panel
 * framed in brass to the widest line, stands it above or at the foot of the readout, and writes
 * the rank word in its zone colour before the cream text. Shapes and letters go into two batches,
 * flushed shapes first, so the panel lies under the words.
 */
#include "render/caption_overlay.h"

#include <algorithm>
#include <cmath>

namespace bw {

using namespace records_colour;

std::string_view RankWord(DrawRank rank) {
    switch (rank) {
        case DrawRank::Fast:
            return "FAST";
        case DrawRank::Medium:
            return "MEDIUM";
        case DrawRank::Slow:
            return "SLOW";
    }
    // A value outside the three ranks gives an empty word.
    return "";
}

namespace {

std::uint32_t ZoneColour(DrawRank rank) {
    // Fast and Medium have their own colours; every other rank gets the slow colour.
    return rank == DrawRank::Fast ? kFast : rank == DrawRank::Medium ? kMedium : kSlow;
}

}  // namespace

std::vector<std::string> WrapText(const TextBatch& font, std::string_view text, float width,
                                  float firstIndent) {
    // Starts with one empty line, so empty or all-space text gives a single empty string.
    std::vector<std::string> lines(1);
    // Only the first line loses firstIndent; after the first wrap, room is the full width.
    float room = width - firstIndent;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        const std::size_t end = std::min(text.find(' ', at), text.size());
        // Reached only when skipping spaces ran to the end of the text.
        if (end == at) break;
        const std::string_view word = text.substr(at, end - at);
        at = end;
        std::string& line = lines.back();
        const std::string joined =
            line.empty() ? std::string(word) : line + " " + std::string(word);
        // A word wider than a whole line stands alone; the first line may be too short for it.
        if (font.Width(joined) <= room || (line.empty() && room >= width)) {
            // A first line with an indent has room < width, so a word too wide for it moves on:
            // width 100, indent 20, a 90-wide word leaves the first line empty and starts line
            // two.
            line = joined;
        } else {
            lines.emplace_back(word);
            room = width;
        }
    }
    return lines;
}

void DrawCaption(Device& device, const OverlayFonts& fonts, const Caption& caption,
                 bool aboveReadout) {
    if (!fonts.HasText() || caption.text.empty()) return;
    TextBatch solid = fonts.Shapes();
    TextBatch body = fonts.Body();
    const float w = fonts.Width(), h = fonts.Height();
    // Sizes scale from a 480-line screen: at height 960, u = 2, pad 18 and frame 4.
    const float u = h / 480.0f;
    // The frame is never thinner than two pixels.
    const float pad = std::round(9 * u), frame = std::max(2.0f, std::round(2 * u));
    const float lineH = std::round(h * 0.046f);
    const std::string word = caption.rank ? std::string(RankWord(*caption.rank)) + "  " : "";
    const float indent = body.Width(word);
    // Text may use 94% of the screen width, less the padding on both sides.
    const float widest = std::round(w * 0.94f) - 2 * pad;
    const std::vector<std::string> lines = WrapText(body, caption.text, widest, indent);
    float textW = 0;
    // The first line counts the rank word's indent in its width.
    for (std::size_t i = 0; i < lines.size(); ++i)
        textW = std::max(textW, body.Width(lines[i]) + (i == 0 ? indent : 0));

    // The readout's plates stand from 0.875 to 0.96 of the height.
    const float y1 = std::round(h * (aboveReadout ? 0.865f : 0.985f));
    // The panel grows upwards from y1: at height 480, lineH = 22 and pad 9, so two lines give 62
    // pixels, y1 = 415 above the readout and y0 = 353.
    const float y0 = y1 - 2 * pad - lineH * static_cast<float>(lines.size());
    const float x0 = std::round(w / 2 - textW / 2 - pad), x1 = std::round(w / 2 + textW / 2 + pad);
    // Solid wood, unlike the records' shaded panels: in attract mode it lies over the blinking
    // prompt, which would show through the words.
    solid.Rect(x0, y0, x1, y1, kWood);
    solid.Frame(x0, y0, x1, y1, frame, kBrass);

    // The first baseline centres the ascent in its line and lifts it by one u.
    float y = y0 + pad + std::round((lineH + body.Ascent()) / 2) - std::round(u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float x = x0 + pad;
        if (i == 0 && caption.rank) {
            body.Text(x, y, word, ZoneColour(*caption.rank));
            x += indent;
        }
        body.Text(x, y, lines[i], kCream);
        y += lineH;
    }
    // Shapes first, so the wood lies beneath the letters.
    solid.Flush(device);
    body.Flush(device);
}

}  // namespace bw
