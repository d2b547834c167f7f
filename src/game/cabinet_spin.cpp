/*
 * Advances the attract-mode cabinet turn by Fps / 360 degrees a frame, for example about 0.17
 * degrees at 60 Fps.
 */
#include "game/cabinet_spin.h"

namespace bw {

void AdvanceSpin(GameState& state) {
    if (state.SplitMode || !state.AttractMode) {
        state.SpinAngle = 180;
        return;
    }
    state.SpinAngle = static_cast<float>(state.SpinAngle + state.Fps / 360.0);
    if (state.SpinAngle > 360) state.SpinAngle = 0;
}

}  // namespace bw
