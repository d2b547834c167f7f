#pragma once
// The cabinet's slow turn while it waits for players.
#include "game/game_state.h"

namespace bw {

// Once a frame: in attract mode the cabinet turns on by Fps / 360 degrees (starting again at 0
// past 360); while a game runs, or in the two-cabinet layout, it faces the players (180).
void AdvanceSpin(GameState& state);

}  // namespace bw
