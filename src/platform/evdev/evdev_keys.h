#pragma once
// The kernel's key and button codes as the game knows them: keys as the virtual-key codes that
// "bwd.cfg" stores (the keys' places on a US keyboard, as arcade encoders send them), mouse
// buttons as the game's button index, and the modifiers held.
#include <cstdint>

namespace bw {

// 0 when the key has no code (the game then ignores it).
std::int16_t VirtualKeyFromKernel(std::uint16_t code);
// Left 0, right 1, middle 2, side 3 and 4; -1 for anything else.
int MouseButtonFromKernel(std::uint16_t code);
// Shift 1, Ctrl 2, Alt 4 for a modifier key, 0 for any other.
std::int16_t ModifierBitOfKernelKey(std::uint16_t code);

}  // namespace bw
