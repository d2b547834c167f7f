/*
 * Draws the cabinet's backbox panel on its own window. DrawBackboxIfChanged builds a text key from
 * every value the panel shows and redraws only when the key differs from the last one drawn.
 * DrawBackbox lays the design out with LayOutBackbox and clears to black. It sets a screen-space
 * overlay state. Without fonts it draws only the marquee or the logo. With fonts it batches shapes
 * and text in design units, turns them onto the window through ToWindow, and flushes shapes, then
 * pictures, then text, so each layer covers the one before. BackboxFonts keeps one set of fonts
 * and rebuilds it only when the panel's scale changes.
 */
#include "render/backbox_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "render/backbox_layout.h"
#include "render/hud.h"

namespace bw {

using namespace records_colour;

namespace {

constexpr std::uint32_t kBulbLit = 0xFFFFF2C0, kBulbDim = 0xFF6A5030;
constexpr int kBulbsAlong = 14, kBulbsDown = 4;  // along the top and bottom, down each side
// The chase phase is nowMs / 120 % 3, so the lit pattern repeats every 360 ms.
constexpr std::uint32_t kChaseStepMs = 120;
// nowMs / 6000 % 2 alternates the attract view: 0 to 5999 ms shows the logo, 6000 to 11999 ms the
// table, and so on.
constexpr std::uint32_t kAttractTurnMs = 6'000;  // logo, then table
// The panel's text is laid out in the sizes the overlays' fonts have on a 768-line screen.
constexpr float kTextScreenHeight = 768;

// A textured quad of design rectangle r, turned with the monitor.
void Picture(Device& device, const BackboxLayout& layout, TextureHandle texture, PanelRect r,
             std::uint32_t colour = 0xFFFFFFFF) {
    // Each corner is turned through ToWindow while its texture coordinates stay fixed to the
    // design corner, so the picture rotates with the monitor rather than being redrawn upright.
    const auto vertex = [&](float x, float y, float u, float v) {
        const PanelPoint p = layout.ToWindow({x, y});
        ScreenVertex s;
        s.x = p.x;
        s.y = p.y;
        s.rhw = 1;
        s.colour = colour;
        s.tu = u;
        s.tv = v;
        return s;
    };
    // The corners run top-left, top-right, bottom-left, bottom-right, the order a two-triangle
    // strip needs to cover the rectangle.
    const ScreenVertex quad[4] = {vertex(r.x0, r.y0, 0, 0), vertex(r.x1, r.y0, 1, 0),
                                  vertex(r.x0, r.y1, 0, 1), vertex(r.x1, r.y1, 1, 1)};
    device.SetTexture(0, texture);
    device.DrawScreenStrip(2, quad);
}

// The logo's two halves side by side, as the main screen shows them.
// Shown at the shape it has on a 4:3 screen (the screen's width by a fifth of its height).
void Logo(Device& device, const BackboxLayout& layout, const SceneAssets& assets) {
    // 4 / 0.6 gives a width of about 6.67 times the height.
    constexpr float kLogoShape = 4.0f / (3.0f * 0.2f);
    PanelRect r = layout.Part(BackboxPart::Logo);
    // The height is capped by the rectangle's height and by its width over the shape. In the wide
    // design's 800 x 320 logo rectangle, 800 / 6.67 = 120 wins, giving a 120-unit-high logo
    // centred at y 200 (140 to 260), spanning x 240 to 1040.
    const float height = std::min(r.Height(), r.Width() / kLogoShape);
    const float cy = (r.y0 + r.y1) / 2;
    r.y0 = cy - height / 2;
    r.y1 = cy + height / 2;
    r.x0 = (r.x0 + r.x1) / 2 - height * kLogoShape / 2;
    r.x1 = r.x0 + height * kLogoShape;
    const float mid = (r.x0 + r.x1) / 2;
    Picture(device, layout, assets.Logo1Texture, {r.x0, r.y0, mid, r.y1});
    Picture(device, layout, assets.Logo2Texture, {mid, r.y0, r.x1, r.y1});
}

// The bulbs round the marquee: every third one lit, the lit ones stepping on as on the
// cabinet's chase.
void Bulbs(TextBatch& shapes, PanelRect ring, std::uint32_t nowMs) {
    // The phase is 0, 1 or 2. As it rises, the lit bulbs move one place back along the drawing
    // order each step.
    const int phase = static_cast<int>(nowMs / kChaseStepMs % 3);
    const float r = 7;
    int k = 0;
    const auto bulb = [&](float x, float y) {
        // k counts bulbs in drawing order around the whole ring. There are 2 x 14 + 2 x 4 = 36
        // bulbs, a multiple of 3, so the every-third pattern meets itself seamlessly where the
        // ring closes.
        const bool lit = (k++ + phase) % 3 == 0;
        shapes.Rect(x - r, y - r, x + r, y + r, lit ? kBulbLit : kBulbDim);
    };
    // The top runs left to right, the right side top to bottom, the bottom right to left and the
    // left side bottom to top. That is one clockwise pass, with the side bulbs set between the
    // corners.
    for (int i = 0; i < kBulbsAlong; ++i) {
        const float x = ring.x0 + ring.Width() * (static_cast<float>(i) + 0.5f) / kBulbsAlong;
        bulb(x, ring.y0);
    }
    for (int i = 0; i < kBulbsDown; ++i)
        bulb(ring.x1, ring.y0 + ring.Height() * (static_cast<float>(i) + 0.5f) / kBulbsDown);
    for (int i = kBulbsAlong - 1; i >= 0; --i) {
        const float x = ring.x0 + ring.Width() * (static_cast<float>(i) + 0.5f) / kBulbsAlong;
        bulb(x, ring.y1);
    }
    for (int i = kBulbsDown - 1; i >= 0; --i)
        bulb(ring.x0, ring.y0 + ring.Height() * (static_cast<float>(i) + 0.5f) / kBulbsDown);
}

// A negative time means no draw. Both times show only in split mode when both exist; otherwise
// P1's is preferred, then P2's. With neither, the text is empty. Example: 0.1832 becomes "LAST
// DRAW 0.183 s".
std::string LastDrawText(const GameState& state) {
    char text[64] = "";
    const double p1 = state.P1DrawSeconds, p2 = state.P2DrawSeconds;
    if (p1 >= 0 && p2 >= 0 && state.SplitMode) {
        std::snprintf(text, sizeof text, "P1 %.3f s   P2 %.3f s", p1, p2);
    } else if (p1 >= 0) {
        std::snprintf(text, sizeof text, "LAST DRAW %.3f s", p1);
    } else if (p2 >= 0) {
        std::snprintf(text, sizeof text, "LAST DRAW %.3f s", p2);
    }
    return text;
}

}  // namespace

namespace {

// Everything the panel shows, as text: the same text, the same picture. Keep in step with
// DrawBackbox: every value it reads.
std::string BackboxContent(const GameState& state, const BackboxFrame& frame) {
    // The window size, its rotation and whether text can be drawn all change the picture, so they
    // lead the key.
    std::string content = std::to_string(frame.width) + "x" + std::to_string(frame.height) + " " +
                          std::to_string(frame.rotation) +
                          (frame.fonts != nullptr && frame.fonts->Created() ? " text" : "");
    if (!state.AttractMode) {
        // In a game, the key holds the chase phase, the rounds, the last-draw text and the three
        // image indices. Any change in these forces a redraw.
        content += " game " + std::to_string(frame.nowMs / kChaseStepMs % 3) + " " +
                   std::to_string(state.match.RoundsLeft) + " " + LastDrawText(state) + " " +
                   std::to_string(state.match.MarqueeImage) + " " +
                   std::to_string(state.match.P1DisplayImage) + " " +
                   std::to_string(state.match.P2DisplayImage);
        return content;
    }
    // In attract mode, the key holds the turn and each entry's initials, time rounded to whole ms
    // as drawn, and date. An empty table adds nothing.
    content += " attract " + std::to_string(frame.nowMs / kAttractTurnMs % 2);
    if (frame.table != nullptr) {
        for (const FastestDraw& draw : frame.table->Entries()) {
            char ms[32];
            std::snprintf(ms, sizeof ms, "%.0f", draw.drawMs);
            content += " " + draw.initials + " " + ms + " " + draw.date;
        }
    }
    return content;
}

}  // namespace

const OverlayFonts* BackboxFonts::For(Device& device, const AssetReader& reader, int width,
                                      int height, int rotation, const std::string& fontFolder) {
    const BackboxLayout layout = LayOutBackbox(width, height, rotation);
    // A window without area gets no fonts, and the cached ones are kept for when it has area
    // again.
    if (layout.scale <= 0) return nullptr;
    // The scale is compared exactly. It comes from the same LayOutBackbox computation each time,
    // so an unchanged monitor mode gives an equal value.
    if (!fonts_ || layout.scale != scale_) {
        fonts_.emplace();
        // No text is no reason to stop: the panel's pictures and shapes still show.
        (void)fonts_->Create(device, reader, layout.designWidth, kTextScreenHeight, fontFolder,
                             layout.scale);
        scale_ = layout.scale;
    }
    return &*fonts_;
}

void DrawBackbox(Device& device, const SceneAssets& assets, const GameState& state,
                 const BackboxFrame& frame) {
    const BackboxLayout layout = LayOutBackbox(frame.width, frame.height, frame.rotation);
    // The clear comes before the scale check, so a window without area is still painted black.
    device.Clear(dev::kClearTarget, 0xFF000000, 1.0f, 0);
    if (layout.scale <= 0) return;
    const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
    device.SetTransform(TransformState::World, MatrixIdentity());
    device.SetTransform(TransformState::View, MatrixIdentity());
    // With identity world and view, this projection takes vertices in window pixels.
    device.SetTransform(TransformState::Projection, MatrixOrthoLH(w, h, 0, 1));
    device.SetRenderState(RenderState::ZEnable, 0);
    device.SetRenderState(RenderState::Lighting, 0);
    device.SetVertexFormat(dev::kFvfScreenVertex);
    SetBlend(device, Blend::TextureAlpha);

    // Fonts that were never created count as none.
    const OverlayFonts* fonts =
        frame.fonts != nullptr && frame.fonts->Created() ? frame.fonts : nullptr;
    if (fonts == nullptr) {
        // Pictures only.
        if (state.AttractMode) {
            Logo(device, layout, assets);
        } else {
            Picture(device, layout, assets.MarqueeTextures[state.match.MarqueeImage],
                    layout.Part(BackboxPart::Marquee));
        }
        return;
    }
    // Shapes and text are placed in design units and turned into window pixels only when MapPoints
    // runs, just before each flush.
    const auto turned = [&](float& x, float& y) {
        const PanelPoint p = layout.ToWindow({x, y});
        x = p.x;
        y = p.y;
    };
    TextBatch shapes = fonts->Shapes();
    TextBatch title = fonts->Title();
    TextBatch body = fonts->Body();
    const float dw = layout.designWidth, dh = layout.designHeight;
    shapes.Panel(0, 0, dw, dh, 3);

    const bool attract = state.AttractMode;
    // The table appears only on odd turns with at least one entry. Otherwise the logo stays up
    // through the table's turn.
    const bool showTable = attract && frame.table != nullptr && !frame.table->Entries().empty() &&
                           frame.nowMs / kAttractTurnMs % 2 == 1;
    if (!attract) {
        Bulbs(shapes, layout.Part(BackboxPart::Bulbs), frame.nowMs);
        const PanelRect rounds = layout.Part(BackboxPart::Rounds);
        body.Text((rounds.x0 + rounds.x1) / 2, rounds.y1 - 20,
                  "ROUNDS LEFT " + std::to_string(state.match.RoundsLeft), kCream, 0);
        const PanelRect last = layout.Part(BackboxPart::LastDraw);
        title.Text((last.x0 + last.x1) / 2, last.y1 - 16, LastDrawText(state), kBrass, 0);
        for (const auto& [part, label] : {std::pair{BackboxPart::P1Score, "PLAYER 1"},
                                          std::pair{BackboxPart::P2Score, "PLAYER 2"}}) {
            const PanelRect r = layout.Part(part);
            body.Text((r.x0 + r.x1) / 2, r.y1 + 24, label, kBrass, 0);
        }
    } else if (showTable) {
        const PanelRect r = layout.Part(BackboxPart::Table);
        title.Text((r.x0 + r.x1) / 2, r.y0 + 40, "FASTEST DRAWS", kBrass, 0);
        const auto& entries = frame.table->Entries();
        // The height below the title is split into ten rows whatever the entry count. For the wide
        // design's 360-unit table this is (360 - 60) / 10 = 30 per row, so the first row sits at
        // 20 + 60 + 24 = 104.
        const float line = (r.Height() - 60) / 10;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const float y = r.y0 + 60 + line * (static_cast<float>(i) + 0.8f);
            char ms[32];
            std::snprintf(ms, sizeof ms, "%.0f ms", entries[i].drawMs);
            body.Text(r.x0 + r.Width() * 0.2f, y, std::to_string(i + 1) + ".", kDim, 1);
            body.Text(r.x0 + r.Width() * 0.25f, y, entries[i].initials, kCream);
            body.Text(r.x0 + r.Width() * 0.65f, y, ms, kCream, 1);
            body.Text(r.x0 + r.Width() * 0.7f, y, entries[i].date, kDim);
        }
    }
    // Shapes go out before the pictures so the marquee and score windows cover the panel. Text is
    // flushed last so it lies over the pictures.
    shapes.MapPoints(turned);
    shapes.Flush(device);

    // The pictures over the panel: the marquee and the score windows as the cabinet shows
    // them, or the logo.
    if (!attract) {
        Picture(device, layout, assets.MarqueeTextures[state.match.MarqueeImage],
                layout.Part(BackboxPart::Marquee));
        Picture(device, layout, assets.DisplayTextures[state.match.P1DisplayImage],
                layout.Part(BackboxPart::P1Score));
        Picture(device, layout, assets.DisplayTextures[state.match.P2DisplayImage],
                layout.Part(BackboxPart::P2Score));
    } else if (!showTable) {
        Logo(device, layout, assets);
    }
    body.MapPoints(turned);
    title.MapPoints(turned);
    body.Flush(device);
    title.Flush(device);
}

bool DrawBackboxIfChanged(Device& device, const SceneAssets& assets, const GameState& state,
                          const BackboxFrame& frame, std::string& shown) {
    // The key is built before drawing, and `shown` is updated only once the draw has been issued.
    std::string content = BackboxContent(state, frame);
    if (content == shown) return false;
    DrawBackbox(device, assets, state, frame);
    shown = std::move(content);
    return true;
}

}  // namespace bw
