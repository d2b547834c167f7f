/*
 * Maps Linux input event codes to the game's input values. Keys go through a table built once from
 * a list of kernel code and virtual-key pairs; the table is indexed by code, so a lookup is one
 * array read. Mouse buttons and modifier keys are small switches. Any code without an entry reads
 * 0, -1 or 0 respectively.
 */
#include "platform/evdev/evdev_keys.h"

#include <linux/input-event-codes.h>

#include <array>
#include <utility>

namespace bw {
namespace {

// A table, four to a line.
// clang-format off
constexpr std::pair<std::uint16_t, std::int16_t> kKeys[] = {
    {KEY_BACKSPACE, 8},     {KEY_TAB, 9},          {KEY_ENTER, 13},       {KEY_KPENTER, 13},
    {KEY_LEFTSHIFT, 16},    {KEY_RIGHTSHIFT, 16},  {KEY_LEFTCTRL, 17},    {KEY_RIGHTCTRL, 17},
    {KEY_LEFTALT, 18},      {KEY_RIGHTALT, 18},    {KEY_PAUSE, 19},       {KEY_CAPSLOCK, 20},
    {KEY_ESC, 27},          {KEY_SPACE, 32},       {KEY_PAGEUP, 33},      {KEY_PAGEDOWN, 34},
    {KEY_END, 35},          {KEY_HOME, 36},        {KEY_LEFT, 37},        {KEY_UP, 38},
    {KEY_RIGHT, 39},        {KEY_DOWN, 40},        {KEY_SYSRQ, 44},       {KEY_INSERT, 45},
    {KEY_DELETE, 46},       {KEY_LEFTMETA, 91},    {KEY_RIGHTMETA, 92},   {KEY_COMPOSE, 93},
    {KEY_KP0, 96},          {KEY_KP1, 97},         {KEY_KP2, 98},         {KEY_KP3, 99},
    {KEY_KP4, 100},         {KEY_KP5, 101},        {KEY_KP6, 102},        {KEY_KP7, 103},
    {KEY_KP8, 104},         {KEY_KP9, 105},        {KEY_KPASTERISK, 106}, {KEY_KPPLUS, 107},
    {KEY_KPMINUS, 109},     {KEY_KPDOT, 110},      {KEY_KPSLASH, 111},    {KEY_NUMLOCK, 144},
    {KEY_SCROLLLOCK, 145},  {KEY_SEMICOLON, 186},  {KEY_EQUAL, 187},      {KEY_COMMA, 188},
    {KEY_MINUS, 189},       {KEY_DOT, 190},        {KEY_SLASH, 191},      {KEY_GRAVE, 192},
    {KEY_LEFTBRACE, 219},   {KEY_BACKSLASH, 220},  {KEY_RIGHTBRACE, 221}, {KEY_APOSTROPHE, 222},
    {KEY_102ND, 226},
    // Letters and digits lie in keyboard rows, not in order.
    {KEY_A, 'A'}, {KEY_B, 'B'}, {KEY_C, 'C'}, {KEY_D, 'D'}, {KEY_E, 'E'}, {KEY_F, 'F'},
    {KEY_G, 'G'}, {KEY_H, 'H'}, {KEY_I, 'I'}, {KEY_J, 'J'}, {KEY_K, 'K'}, {KEY_L, 'L'},
    {KEY_M, 'M'}, {KEY_N, 'N'}, {KEY_O, 'O'}, {KEY_P, 'P'}, {KEY_Q, 'Q'}, {KEY_R, 'R'},
    {KEY_S, 'S'}, {KEY_T, 'T'}, {KEY_U, 'U'}, {KEY_V, 'V'}, {KEY_W, 'W'}, {KEY_X, 'X'},
    {KEY_Y, 'Y'}, {KEY_Z, 'Z'}, {KEY_0, '0'}, {KEY_1, '1'}, {KEY_2, '2'}, {KEY_3, '3'},
    {KEY_4, '4'}, {KEY_5, '5'}, {KEY_6, '6'}, {KEY_7, '7'}, {KEY_8, '8'}, {KEY_9, '9'},
    {KEY_F1, 112}, {KEY_F2, 113}, {KEY_F3, 114}, {KEY_F4, 115}, {KEY_F5, 116}, {KEY_F6, 117},
    {KEY_F7, 118}, {KEY_F8, 119}, {KEY_F9, 120}, {KEY_F10, 121}, {KEY_F11, 122}, {KEY_F12, 123},
};
// clang-format on

// The table by code, made once.
const std::array<std::int16_t, KEY_MAX + 1>& KeyTable() {
    // A function-local static is initialised exactly once, even when two threads make the first
    // call at the same moment.
    static const auto table = [] {
        // Zero-filled, so every code missing from kKeys maps to 0, the value for no key.
        std::array<std::int16_t, KEY_MAX + 1> t{};
        // Left and right Shift, Ctrl and Alt, and both Enter keys, share one value each, so the
        // game cannot tell the two apart; a code listed twice would keep its later value.
        for (const auto& [code, key] : kKeys) t[code] = key;
        return t;
    }();
    return table;
}

}  // namespace

std::int16_t VirtualKeyFromKernel(std::uint16_t code) {
    // Codes above KEY_MAX would index past the table, so they read 0 like a key with no entry.
    return code <= KEY_MAX ? KeyTable()[code] : std::int16_t{0};
}

int MouseButtonFromKernel(std::uint16_t code) {
    // The five buttons have consecutive kernel codes, so each index equals its code minus
    // BTN_LEFT.
    switch (code) {
        case BTN_LEFT:
            return 0;
        case BTN_RIGHT:
            return 1;
        case BTN_MIDDLE:
            return 2;
        case BTN_SIDE:
            return 3;
        case BTN_EXTRA:
            return 4;
        default:
            return -1;
    }
}

std::int16_t ModifierBitOfKernelKey(std::uint16_t code) {
    // Each modifier is its own bit, so ORing those held combines them: Shift with Alt gives 1 | 4
    // = 5.
    switch (code) {
        case KEY_LEFTSHIFT:
        case KEY_RIGHTSHIFT:
            return 1;
        case KEY_LEFTCTRL:
        case KEY_RIGHTCTRL:
            return 2;
        case KEY_LEFTALT:
        case KEY_RIGHTALT:
            return 4;
        default:
            return 0;
    }
}

}  // namespace bw
