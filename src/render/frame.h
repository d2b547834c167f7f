#pragma once
// One frame of the scene: needle, cabinet (twice in the two-cabinet layout) and floor, then
// the overlays, then present. Called once per pass of the frame loop.
#include "core/device.h"
#include "game/game_state.h"
#include "render/caption_overlay.h"
#include "render/records_overlay.h"
#include "render/still_scene.h"
#include "scene/graphics_device.h"
#include "scene/scene_assets.h"
#include "settings/game_settings.h"

namespace bw {

// Draws and presents one frame of the state as it is. Expects the device in scene mode, as the
// previous frame's RenderHud or the start-up left it, and leaves it so. transforms.WorldMatrix is
// used as scratch; view and projection are rebuilt from state.LiveCamera and settings at the end.
// records: the records' panels of attract mode, if any; caption: the announcer's call as text, if
// any; still: the picture kept from frame to frame while the view stands still, if any (the view
// and projection are then set from state.LiveCamera and settings first).
void Render(Device& device, const SceneAssets& assets, const GameState& state,
            const GameSettings& settings, Transforms& transforms,
            const RecordsFrame* records = nullptr, const Caption* caption = nullptr,
            StillScene* still = nullptr);

}  // namespace bw
