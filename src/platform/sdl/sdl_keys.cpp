/*
 * Converts SDL key codes to the virtual-key codes and SDL modifiers to the game's modifier bits.
 * Letters, digits and function keys are converted by range arithmetic, and every other key through
 * a lookup table, with 0 for keys the table does not list.
 */
#include "platform/sdl/sdl_keys.h"

#include <unordered_map>

namespace bw {
namespace {

// Built once on first use as a function-local static. Left and right variants share one code, and
// keypad Enter shares Return's 13.
const std::unordered_map<SDL_Keycode, std::int16_t>& NamedKeys() {
    static const std::unordered_map<SDL_Keycode, std::int16_t> table = {
        {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},
        {SDLK_RETURN, 13},        {SDLK_KP_ENTER, 13},
        {SDLK_LSHIFT, 16},        {SDLK_RSHIFT, 16},
        {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},
        {SDLK_LALT, 18},          {SDLK_RALT, 18},
        {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},
        {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},
        {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},
        {SDLK_END, 35},           {SDLK_HOME, 36},
        {SDLK_LEFT, 37},          {SDLK_UP, 38},
        {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},
        {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, 45},
        {SDLK_DELETE, 46},        {SDLK_LGUI, 91},
        {SDLK_RGUI, 92},          {SDLK_APPLICATION, 93},
        {SDLK_KP_0, 96},          {SDLK_KP_1, 97},
        {SDLK_KP_2, 98},          {SDLK_KP_3, 99},
        {SDLK_KP_4, 100},         {SDLK_KP_5, 101},
        {SDLK_KP_6, 102},         {SDLK_KP_7, 103},
        {SDLK_KP_8, 104},         {SDLK_KP_9, 105},
        {SDLK_KP_MULTIPLY, 106},  {SDLK_KP_PLUS, 107},
        {SDLK_KP_MINUS, 109},     {SDLK_KP_PERIOD, 110},
        {SDLK_KP_DIVIDE, 111},    {SDLK_NUMLOCKCLEAR, 144},
        {SDLK_SCROLLLOCK, 145},   {SDLK_SEMICOLON, 186},
        {SDLK_EQUALS, 187},       {SDLK_COMMA, 188},
        {SDLK_MINUS, 189},        {SDLK_PERIOD, 190},
        {SDLK_SLASH, 191},        {SDLK_BACKQUOTE, 192},
        {SDLK_LEFTBRACKET, 219},  {SDLK_BACKSLASH, 220},
        {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
        {SDLK_LESS, 226},
    };
    return table;
}

}  // namespace

std::int16_t VirtualKeyFromSdl(SDL_Keycode key) {
    // For example SDLK_c gives 'A' + 2, which is 67.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::int16_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::int16_t>('0' + (key - SDLK_0));
    // F1 to F12 give 112 to 123, and F13 to F24 give 124 to 135. SDL's F13 code does not follow
    // F12's, so the two ranges are checked apart.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<std::int16_t>(112 + (key - SDLK_F1));
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return static_cast<std::int16_t>(124 + (key - SDLK_F13));
    const auto& named = NamedKeys();
    const auto it = named.find(key);
    return it == named.end() ? std::int16_t{0} : it->second;
}

// Either side's key sets the bit; Ctrl+Shift gives 3.
std::int16_t ModifierStateFromSdl(Uint16 mod) {
    std::int16_t state = 0;
    if (mod & KMOD_SHIFT) state |= 1;
    if (mod & KMOD_CTRL) state |= 2;
    if (mod & KMOD_ALT) state |= 4;
    return state;
}

bool IsAccessKeyChord(Uint16 mod) {
    // Alt alone or Alt+Shift gives true; Ctrl+Alt or the mode key gives false.
    return (mod & KMOD_ALT) != 0 && (mod & (KMOD_MODE | KMOD_CTRL)) == 0;
}

}  // namespace bw
