#pragma once
// SDL keys to the desktop's virtual-key codes that "bwd.cfg" stores (13 Enter, 27 Escape,
// 32 space, 65 A, ...), and SDL modifiers to the modifier state (Shift 1, Ctrl 2, Alt 4).
#include <SDL.h>

#include <cstdint>

namespace bw {

// 0 when the key has no code (the game then ignores it).
std::int16_t VirtualKeyFromSdl(SDL_Keycode key);
std::int16_t ModifierStateFromSdl(Uint16 mod);

}  // namespace bw
