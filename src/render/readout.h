#pragma once
// The lit readout in the dial close-up: each player's draw time in seconds with three decimals
// ("0.243 s"), amber figures behind glass in a brass frame near the foot of the screen.
#include <string>

#include "core/device.h"
#include "game/game_state.h"
#include "scene/scene_assets.h"
#include "settings/game_settings.h"

namespace bw {

// The text a player's readout shows: "0.243 s", with "P1 "/"P2 " before it in a two-player
// game; "" for a player who did not fire (seconds < 0).
std::string DrawTimeText(double seconds, int player, bool twoPlayers);

// Draws the readout while the dial is shown after a shot. Overlay mode and blending as the other
// overlays; does nothing without the readout's texture.
void RenderDrawTimeReadout(Device& device, const SceneAssets& assets, const GameState& state,
                           const GameSettings& settings);

}  // namespace bw
