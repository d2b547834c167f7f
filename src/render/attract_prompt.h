#pragma once
// The blinking prompt of attract mode, at the foot of the screen: the "PRESS START" picture
// when a start is possible, the "INSERT COIN" picture when one coin makes a credit, and the
// coins a credit still needs in words ("INSERT 2 COINS", "INSERT 1 MORE COIN") otherwise, in
// the pictures' lettering. Expects overlay mode (RenderHud's).
#include "core/device.h"
#include "game/coin_rules.h"
#include "render/overlay_text.h"
#include "scene/scene_assets.h"

namespace bw {

// fonts: the overlay's fonts; without them (or without text) the words give way to the
// "INSERT COIN" picture.
void DrawAttractPrompt(Device& device, const SceneAssets& assets, const AttractPrompt& prompt,
                       const OverlayFonts* fonts);

}  // namespace bw
