#include "render/menu_panel.h"

#include <algorithm>
#include <cmath>

namespace bw {

using namespace records_colour;

namespace {
constexpr std::uint32_t kLitGlass = 0xFF3CB043;       // the dial's fast zone: held
constexpr std::uint32_t kSelectedGlass = 0xE0D8A848;  // brass glass behind the chosen line
}  // namespace

void DrawMenuPanel(Device& device, const OverlayFonts& fonts, const MenuView& view) {
    if (!fonts.Created()) return;
    const float w = fonts.Width(), h = fonts.Height();
    const float u = h / 480.0f;
    TextBatch solid = fonts.Shapes();
    TextBatch title = fonts.Title();
    TextBatch body = fonts.Body();

    const float x0 = std::round(w * 0.05f), x1 = std::round(w * 0.95f);
    const float y0 = std::round(h * 0.03f), y1 = std::round(h * 0.97f);
    solid.Panel(x0, y0, x1, y1, u);
    title.Text(w / 2, y0 + h * 0.075f, view.title, kBrass, 0);

    // Lines share the space between the title and the note; never taller than a body line and
    // a half, so short pages keep their lines together at the top.
    const float top = y0 + h * 0.11f, bottom = y1 - h * 0.07f;
    const std::size_t count = std::max<std::size_t>(1, view.lines.size());
    const float line = std::min(h * 0.047f, (bottom - top) / static_cast<float>(count));
    const float lx = x0 + (x1 - x0) * 0.07f, vx = x1 - (x1 - x0) * 0.07f;
    for (std::size_t i = 0; i < view.lines.size(); ++i) {
        const MenuLine& l = view.lines[i];
        const float yTop = top + line * static_cast<float>(i);
        const float base = yTop + line * 0.78f;
        if (l.selected) solid.Rect(lx - 6 * u, yTop, vx + 6 * u, yTop + line, kSelectedGlass);
        if (l.lit) {
            // A lamp before the label, lit while the input is held.
            const float r = line * 0.28f, cy = yTop + line * 0.5f;
            solid.Rect(lx - 4 * u - 2 * r, cy - r, lx - 4 * u, cy + r, kLitGlass);
        }
        // Dark letters on the brass glass of the chosen line.
        const std::uint32_t colour = l.selected ? kWood : l.heading ? kDim : l.lit ? kFast : kCream;
        const std::uint32_t valueColour = l.selected ? kWood : l.lit ? kFast : kBrass;
        body.Text(lx + 4 * u, base, l.label, colour);
        if (!l.value.empty()) body.Text(vx, base, l.value, valueColour, 1);
    }
    if (!view.note.empty()) body.Text(w / 2, y1 - h * 0.035f, view.note, kBrass, 0);

    solid.Flush(device);
    body.Flush(device);
    title.Flush(device);
}

}  // namespace bw
