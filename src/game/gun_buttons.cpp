/*
 * Turns a mouse button into a player and gun action by comparing it with four settings in turn; an
 * unbound button yields nothing.
 */
#include "game/gun_buttons.h"

namespace bw {

std::optional<GunPress> GunOfButton(const GameSettings& settings, int button) {
    if (button == settings.BtnP1Fire) return GunPress{1, GunAction::Fire};
    if (button == settings.BtnP2Fire) return GunPress{2, GunAction::Fire};
    if (button == settings.BtnP1Cock) return GunPress{1, GunAction::Cock};
    if (button == settings.BtnP2Cock) return GunPress{2, GunAction::Cock};
    return std::nullopt;
}

}  // namespace bw
