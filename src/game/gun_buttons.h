#pragma once
// Which gun a mouse button works, in one order for the match and the records alike.
#include <cstdint>
#include <optional>

#include "settings/game_settings.h"

namespace bw {

enum class GunAction : std::uint8_t { Cock, Fire };

struct GunPress {
    int player = 1;  // 1 or 2
    GunAction action = GunAction::Fire;
};

// The gun action a mouse button is bound to, if any. A button bound to more than one acts as
// the first of: player 1's fire, player 2's fire, player 1's cock, player 2's cock (so both
// players' default buttons act for player 1 until player 2 is given buttons of his own).
std::optional<GunPress> GunOfButton(const GameSettings& settings, int button);

}  // namespace bw
