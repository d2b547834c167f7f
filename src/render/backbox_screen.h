#pragma once
// The backbox screen: the cabinet's backbox as a flat, lit panel on a second monitor, drawn in
// the overlay pass of its own window (see backbox_layout.h for where each part goes). During a
// game: the marquee with its round countdown as the cabinet shows it, its bulbs chasing, both
// score windows, the rounds left and the last draw's time. In attract mode: the logo and the
// table of fastest draws in turn, as the main screen shows them.
#include <cstdint>
#include <optional>
#include <string>

#include "core/device.h"
#include "game/game_state.h"
#include "records/fastest_draws.h"
#include "render/overlay_text.h"
#include "scene/scene_assets.h"

namespace bw {

struct BackboxFrame {
    int width = 0, height = 0;  // the window's drawable
    int rotation = 0;           // clockwise degrees the monitor is turned by
    std::uint32_t nowMs = 0;    // the frame loop's tick: the bulbs' chase, attract's turns
    const FastestDraws* table = nullptr;
    const OverlayFonts* fonts = nullptr;  // without them, no text
};

// The backbox's own fonts: rasterised at the size its monitor shows them and sized to its
// panel, so the text keeps its place whatever the main screen's resolution. Made again only
// when the panel's scale changes (another monitor mode).
class BackboxFonts {
public:
    // The fonts for a window of width x height turned by rotation; null for a window without
    // area. Without font files they draw shapes only, as the main screen's do.
    const OverlayFonts* For(Device& device, const AssetReader& reader, int width, int height,
                            int rotation, const std::string& fontFolder = kOverlayFontFolder);

private:
    float scale_ = 0;
    std::optional<OverlayFonts> fonts_;
};

// Draws the panel when what it shows differs from `shown` (what the window's last picture
// shows) and notes it there: true when drawn, false when the last picture still holds and is
// to be shown again. Most frames it holds: the panel changes a few times a second at most.
bool DrawBackboxIfChanged(Device& device, const SceneAssets& assets, const GameState& state,
                          const BackboxFrame& frame, std::string& shown);

// Draws the panel; leaves the device in overlay mode with the main screen's state to be set
// again by the caller.
void DrawBackbox(Device& device, const SceneAssets& assets, const GameState& state,
                 const BackboxFrame& frame);

}  // namespace bw
