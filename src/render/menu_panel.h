#pragma once
// The operator's menu as the overlay pass draws it: a title, a list of lines (a label and a
// value each; the chosen line marked, a line lit while its input is held, headings dimmed) and
// a note at the foot, on the records' wood-and-brass panel. What the lines say is the menu's
// business (app/operator_menu.h); this only lays them out, readable from 640 x 480 up.
#include <string>
#include <vector>

#include "core/device.h"
#include "render/overlay_text.h"

namespace bw {

struct MenuLine {
    std::string label, value;
    bool selected = false;  // where the cursor is
    bool lit = false;       // its input is held (input test)
    bool heading = false;   // a figure or a heading, never chosen
};

struct MenuView {
    std::string title;
    std::vector<MenuLine> lines;
    std::string note;  // at the foot: how to leave, a question, what went wrong
};

// Draws the view over the whole screen (w x h); expects overlay mode. Without fonts only the
// panel and the marks draw.
void DrawMenuPanel(Device& device, const OverlayFonts& fonts, const MenuView& view);

}  // namespace bw
