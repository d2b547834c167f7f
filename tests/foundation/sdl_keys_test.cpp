/*
 * Checks the SDL-to-virtual-key translation in three ways: single keycodes to codes, modifier
 * masks to a bit sum, and whether a modifier mask counts as an access-key chord. Each test walks a
 * table and tags any failure with the key or row name.
 */
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

TEST(KeyTable, MapsThePcKeyboardToVirtualKeyCodes) {
    // Left and right Shift, Ctrl and Alt each share one code, keypad Enter shares Return's 13, and
    // SDLK_MUTE maps to 0.
    const std::pair<SDL_Keycode, int> table[] = {
        {SDLK_a, 65},        {SDLK_z, 90},          {SDLK_0, 48},        {SDLK_9, 57},
        {SDLK_RETURN, 13},   {SDLK_ESCAPE, 27},     {SDLK_SPACE, 32},    {SDLK_TAB, 9},
        {SDLK_BACKSPACE, 8}, {SDLK_F1, 112},        {SDLK_F12, 123},     {SDLK_F13, 124},
        {SDLK_F24, 135},     {SDLK_LEFT, 37},       {SDLK_UP, 38},       {SDLK_RIGHT, 39},
        {SDLK_DOWN, 40},     {SDLK_HOME, 36},       {SDLK_END, 35},      {SDLK_PAGEUP, 33},
        {SDLK_PAGEDOWN, 34}, {SDLK_INSERT, 45},     {SDLK_DELETE, 46},   {SDLK_KP_0, 96},
        {SDLK_KP_9, 105},    {SDLK_KP_PLUS, 107},   {SDLK_KP_ENTER, 13}, {SDLK_LSHIFT, 16},
        {SDLK_RSHIFT, 16},   {SDLK_LCTRL, 17},      {SDLK_RCTRL, 17},    {SDLK_LALT, 18},
        {SDLK_RALT, 18},     {SDLK_SEMICOLON, 186}, {SDLK_COMMA, 188},   {SDLK_SLASH, 191},
        {SDLK_QUOTE, 222},   {SDLK_MUTE, 0}};
    // SDL_GetKeyName labels a failing row with the key's own name.
    for (const auto& [key, code] : table)
        EXPECT_EQ(VirtualKeyFromSdl(key), code) << SDL_GetKeyName(key);
}

TEST(KeyTable, ModifiersAddUp) {
    EXPECT_EQ(ModifierStateFromSdl(KMOD_NONE), 0);
    EXPECT_EQ(ModifierStateFromSdl(KMOD_LSHIFT), 1);
    EXPECT_EQ(ModifierStateFromSdl(KMOD_RCTRL), 2);
    // Shift counts 1, Ctrl 2 and Alt 4, whichever side is held, so left Alt with right Shift is 4
    // + 1 = 5.
    EXPECT_EQ(ModifierStateFromSdl(KMOD_LALT | KMOD_RSHIFT), 5);
    // Num Lock adds nothing, so Shift, Ctrl and Alt on both sides plus Num Lock still give 7.
    EXPECT_EQ(ModifierStateFromSdl(KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_NUM), 7);
}

// Alt+S and Alt+E are the dialog's access keys; AltGr+E types the euro sign on many layouts and
// must not close the dialog.
TEST(KeyTable, AccessKeysActOnAltAloneNotOnAltGr) {
    // Alt on either side makes a chord, with Shift or Num Lock allowed alongside. The mode key, or
    // Ctrl held with Alt, rules it out.
    const struct {
        const char* name;
        Uint16 mod;
        bool chord;
    } rows[] = {
        {"left Alt", KMOD_LALT, true},
        {"right Alt (US layouts)", KMOD_RALT, true},
        {"Alt with Num Lock", KMOD_LALT | KMOD_NUM, true},
        {"Shift+Alt", KMOD_LSHIFT | KMOD_LALT, true},
        {"AltGr as the mode key", KMOD_MODE, false},
        {"AltGr as mode key with right Alt", KMOD_MODE | KMOD_RALT, false},
        {"AltGr emulated as Ctrl+Alt", KMOD_LCTRL | KMOD_RALT, false},
        {"no modifier", KMOD_NONE, false},
        {"Ctrl alone", KMOD_LCTRL, false},
    };
    for (const auto& row : rows) EXPECT_EQ(IsAccessKeyChord(row.mod), row.chord) << row.name;
}

}  // namespace
}  // namespace bw
