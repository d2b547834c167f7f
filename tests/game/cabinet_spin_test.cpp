// The cabinet's turn in attract mode, frame by frame.
#include "game/cabinet_spin.h"

#include <gtest/gtest.h>

#include <vector>

namespace bw {
namespace {

// Outside attract mode, and in split mode even during attract, the angle is set to 180. In attract
// mode it grows by Fps/360 per frame: at 60 fps, 10 becomes 10 + 1/6. 359.9 + 1/6 passes 360 and
// restarts at exactly 0, while 360 with Fps 0 gets nothing added and is kept.
TEST(CabinetSpin, TurnsInAttractModeAndFacesThePlayersOtherwise) {
    struct Case {
        const char* name;
        bool attract, split;
        std::int16_t fps;
        float before, after;
    };
    const std::vector<Case> cases = {
        {"game", false, false, 60, 33, 180},
        {"split", true, true, 60, 33, 180},
        {"attract at 60 fps", true, false, 60, 10, static_cast<float>(10 + 60 / 360.0)},
        {"attract, first second", true, false, 0, 42, 42},
        {"passing 360 restarts at 0", true, false, 60, 359.9f, 0},
        {"360 itself stays", true, false, 0, 360, 360},
    };
    for (const Case& c : cases) {
        // A fresh GameState per case, so no field carries over from the previous row.
        GameState state;
        state.AttractMode = c.attract, state.SplitMode = c.split, state.Fps = c.fps;
        state.SpinAngle = c.before;
        AdvanceSpin(state);
        EXPECT_EQ(state.SpinAngle, c.after) << c.name;
    }
}

}  // namespace
}  // namespace bw
