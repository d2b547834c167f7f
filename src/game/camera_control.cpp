/*
 * Maps each View to its name in traces.
 */
#include "game/camera_control.h"

namespace bw {

std::string_view ViewText(View view) {
    switch (view) {
        case View::None:
            return "";
        case View::AttractMode:
            return "attractmode";
        case View::P1Down:
            return "p1down";
        case View::P1Up:
            return "p1up";
        case View::P1Top:
            return "p1top";
        case View::P2Split:
            return "p2split";
        case View::P2Top:
            return "p2top";
        case View::Score:
            return "score";
    }
    // Reached only for a value outside the enum, such as one cast from a stray byte.
    return "?";
}

}  // namespace bw
