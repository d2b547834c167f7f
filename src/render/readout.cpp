/*
 * Draws each player's draw time as a plate: three slices cut from the top half of the readout
 * texture, then one quad per character cut from a row of glyph cells in its bottom half.
 * RenderDrawTimeReadout binds the texture once and places one centred plate, or two side by side.
 * Every quad goes to the device as its own two-triangle strip.
 */
#include "render/readout.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace bw {
namespace {

constexpr std::uint32_t kColour = 0x00FFFFFF;  // the texture's own colours and alpha
constexpr float kCellU = 32.0f / kReadoutAtlasWidth;
constexpr float kCapU = 24.0f / kReadoutAtlasWidth;  // the plate's rounded ends

void DrawQuad(Device& device, float x0, float x1, float y0, float y1, float u0, float u1, float v0,
              float v1) {
    const std::array<ScreenVertex, 4> quad = {MakeScreenVertex(x0, y0, 0, 1, kColour, 0, u0, v0),
                                              MakeScreenVertex(x1, y0, 0, 1, kColour, 0, u1, v0),
                                              MakeScreenVertex(x0, y1, 0, 1, kColour, 0, u0, v1),
                                              MakeScreenVertex(x1, y1, 0, 1, kColour, 0, u1, v1)};
    device.DrawScreenStrip(2, quad.data());
}

// One plate with its text, centred on centreX, its foot at bottom.
void DrawPlate(Device& device, const std::string& text, float centreX, float bottom, float height) {
    const float glyphH = height * 0.74f, glyphW = glyphH * 0.5f;
    // The ends keep the ratio 24/64 of the plate's height. At 480 high the plate is 40.8, each end
    // 15.3 and each glyph 15.1 wide, so "0.243 s" spans 7 × 15.1 + 2 × 15.3 ≈ 136.3.
    const float cap = height * 24.0f / 64.0f;
    const float width = static_cast<float>(text.size()) * glyphW + 2 * cap;
    const float x0 = centreX - width / 2, x1 = centreX + width / 2, y0 = bottom - height;
    // The plate in three slices, so its rounded ends keep their shape at any width.
    DrawQuad(device, x0, x0 + cap, y0, bottom, 0, kCapU, 0, 0.5f);
    DrawQuad(device, x0 + cap, x1 - cap, y0, bottom, kCapU, 1 - kCapU, 0, 0.5f);
    DrawQuad(device, x1 - cap, x1, y0, bottom, 1 - kCapU, 1, 0, 0.5f);
    const float gy0 = y0 + (height - glyphH) / 2;
    float x = x0 + cap;
    for (char c : text) {
        // strchr also finds the terminating null, so '\0' is ruled out separately. A character
        // missing from kReadoutGlyphs leaves a blank cell, because x still moves on. The cell's
        // index times kCellU gives its u.
        if (const char* at = std::strchr(kReadoutGlyphs, c); at != nullptr && c != '\0') {
            const float u0 = static_cast<float>(at - kReadoutGlyphs) * kCellU;
            DrawQuad(device, x, x + glyphW, gy0, gy0 + glyphH, u0, u0 + kCellU, 0.5f, 1.0f);
        }
        x += glyphW;
    }
}

}  // namespace

std::string DrawTimeText(double seconds, int player, bool twoPlayers) {
    // A negative time marks a player who did not fire.
    if (seconds < 0) return "";
    char text[40];
    std::snprintf(text, sizeof text, "%s%.3f s", twoPlayers ? (player == 1 ? "P1 " : "P2 ") : "",
                  seconds);
    return text;
}

void RenderDrawTimeReadout(Device& device, const SceneAssets& assets, const GameState& state,
                           const GameSettings& settings) {
    if (!assets.ReadoutTexture || !state.match.DialShown) return;
    const bool two = state.match.PlayerCount == 2;
    const std::string p1 = DrawTimeText(state.P1DrawSeconds, 1, two);
    const std::string p2 = two ? DrawTimeText(state.P2DrawSeconds, 2, two) : "";
    // Neither player fired, so no plate and no texture change.
    if (p1.empty() && p2.empty()) return;
    const float W = settings.ResWidth, H = settings.ResHeight;
    const float height = H * 0.085f, bottom = H * 0.96f;
    device.SetTexture(0, assets.ReadoutTexture);
    if (!two) {
        DrawPlate(device, p1, W * 0.5f, bottom, height);
        return;
    }
    // In a two-player game the plates sit at 27% and 73% of the width, and a player without a time
    // leaves that side empty.
    if (!p1.empty()) DrawPlate(device, p1, W * 0.27f, bottom, height);
    if (!p2.empty()) DrawPlate(device, p2, W * 0.73f, bottom, height);
}

}  // namespace bw
