#pragma once
// Where the backbox screen's parts go on a monitor of any size and shape: the marquee with its
// bulbs, both score windows, the rounds left and the last draw's time; in attract mode the logo
// and the fastest-draws table. Two panel designs, a wide one for stretch bars (3.2 : 1) and a
// squarer one for old 4:3 panels; the one nearer the monitor's shape is fitted whole into it,
// letterboxed, never stretched, and turned with the monitor (0, 90, 180 or 270 degrees
// clockwise).
#include <cstdint>

namespace bw {

struct PanelRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
};

struct PanelPoint {
    float x = 0, y = 0;
};

enum class BackboxPart : std::uint8_t {
    Marquee,
    Bulbs,  // the ring of bulbs round the marquee
    P1Score,
    P2Score,
    Rounds,
    LastDraw,
    Logo,   // attract mode
    Table,  // attract mode
};
inline constexpr int kBackboxPartCount = 8;

enum class BackboxDesign : std::uint8_t { Wide, Square };

struct BackboxLayout {
    BackboxDesign design = BackboxDesign::Wide;
    float designWidth = 0, designHeight = 0;  // the design's own units
    float scale = 0;                          // monitor pixels per design unit
    int rotation = 0;                         // clockwise degrees: 0, 90, 180 or 270
    int windowWidth = 0, windowHeight = 0;
    // The design's top-left corner in the turned frame (the monitor as the viewer sees it).
    float originX = 0, originY = 0;

    // A part's rectangle in design units.
    PanelRect Part(BackboxPart part) const;
    // A point in design units on the window, in window pixels (turned with the monitor).
    PanelPoint ToWindow(PanelPoint design) const;
    // The panel's extent on the window in window pixels (its turned bounding box).
    PanelRect PanelOnWindow() const;
};

// The layout for a window of width x height pixels turned by rotation (anything but 90, 180
// and 270 counts as 0). A window without area gets a layout of scale 0.
BackboxLayout LayOutBackbox(int width, int height, int rotation);

}  // namespace bw
