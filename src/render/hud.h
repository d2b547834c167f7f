#pragma once
// The screen-space overlays drawn over the scene each frame (logos, blinking prompts, the
// two-cabinet player labels) and the two switches they need: overlay or scene mode, and the
// two blend presets.
#include <cstdint>

#include "core/device.h"
#include "game/game_state.h"
#include "render/caption_overlay.h"
#include "render/records_overlay.h"
#include "scene/graphics_device.h"
#include "scene/scene_assets.h"
#include "settings/game_settings.h"

namespace bw {

constexpr std::int16_t kOverlayMode = 0, kSceneMode = 1;
constexpr std::int16_t kAlphaOverlay = 1, kAlphaScene = 5;

// Mode 0: overlay mode (identity world and view, orthographic projection of the screen, no
// depth test, no lighting, screen vertices). Mode 1: scene mode (ambient 150 grey, depth test
// and lighting on, identity world, the view of state.LiveCamera, the scene perspective),
// rewriting transforms. Any other mode does nothing.
void SetWorld(Device& device, std::int16_t mode, const GameState& state,
              const GameSettings& settings, Transforms& transforms);

// Preset 1 blends by texture alpha; preset 5 by texture alpha x diffuse alpha.
void SetAlpha(Device& device, std::int16_t preset);

// Draws the overlays of this frame and leaves the device in scene mode. Called by Render,
// inside the scene. In attract mode a records panel, when records shows one, takes the logos'
// place; the prompts blink as ever. A caption, when given, is drawn last, in any view.
void RenderHud(Device& device, const SceneAssets& assets, const GameState& state,
               const GameSettings& settings, Transforms& transforms,
               const RecordsFrame* records = nullptr, const Caption* caption = nullptr);

}  // namespace bw
