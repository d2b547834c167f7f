#pragma once
// The screen-space overlays drawn over the scene each frame (logos, blinking prompts, the
// two-cabinet player labels) and the two switches they need: overlay or scene mode, and how
// they blend.
#include <cstdint>

#include "core/device.h"
#include "game/game_state.h"
#include "render/caption_overlay.h"
#include "render/records_overlay.h"
#include "scene/graphics_device.h"
#include "scene/scene_assets.h"
#include "settings/game_settings.h"

namespace bw {

// Overlay mode: identity world and view, an orthographic projection of the screen, no depth
// test, no lighting, screen vertices.
void EnterOverlayMode(Device& device, const GameSettings& settings);
// Scene mode: ambient 150 grey, depth test and lighting on, identity world, the view of
// state.LiveCamera, the scene perspective; transforms keeps what was set.
void EnterSceneMode(Device& device, const GameState& state, const GameSettings& settings,
                    Transforms& transforms);

// How overlay pictures blend with what is behind them.
enum class Blend {
    TextureAlpha,              // by the texture's alpha
    TextureTimesDiffuseAlpha,  // by the texture's alpha times the vertices' diffuse alpha
};
void SetBlend(Device& device, Blend blend);

// Draws the overlays of this frame and leaves the device in scene mode. Called by Render,
// inside the scene. In attract mode a records panel, when records shows one, takes the logos'
// place; the prompts blink as ever. A caption, when given, is drawn last, in any view.
void RenderHud(Device& device, const SceneAssets& assets, const GameState& state,
               const GameSettings& settings, Transforms& transforms,
               const RecordsFrame* records = nullptr, const Caption* caption = nullptr);

}  // namespace bw
