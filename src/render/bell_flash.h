#pragma once
// The visual bell: while GameState::BellFlash holds, the marquee and both score windows glow
// and a brass frame lies round the screen, so the bell is seen in any camera view, even one
// that shows no cabinet.
#include "core/device.h"

namespace bw {

// The material a marquee or score window is drawn with during the flash: the subset's own,
// lit from within so its picture shows at full brightness whatever the lights.
MaterialRecord BellFlashMaterial(const MaterialRecord& own);

// The brass frame round a width x height screen; expects overlay mode (RenderHud's).
void DrawBellFrame(Device& device, float width, float height);

}  // namespace bw
