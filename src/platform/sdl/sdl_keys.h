#pragma once
// SDL keys to the desktop's virtual-key codes that "bwd.cfg" stores (13 Enter, 27 Escape,
// 32 space, 65 A, ...), and SDL modifiers to the modifier state (Shift 1, Ctrl 2, Alt 4).
#include <SDL.h>

#include <cstdint>

namespace bw {

// 0 when the key has no code (the game then ignores it).
std::int16_t VirtualKeyFromSdl(SDL_Keycode key);
std::int16_t ModifierStateFromSdl(Uint16 mod);

// A dialog's access-key chord (Alt+S, Alt+E): Alt alone. AltGr (reported as the mode key, or as
// Ctrl+Alt where the desktop emulates it that way) types characters and is no access key.
bool IsAccessKeyChord(Uint16 mod);

}  // namespace bw
