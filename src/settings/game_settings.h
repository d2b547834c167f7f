#pragma once
// The player's settings, read once at start-up from "bwd.cfg" in the program's folder.
#include <cstdint>

namespace bw {

struct GameSettings {
    float ResWidth = 0;     // screen width in pixels
    float ResHeight = 0;    // screen height in pixels
    double MaxTexSize = 0;  // largest texture edge in pixels (from the quality index)
    bool AntiAlias = false;
    bool AnnouncersOn = false;
    bool SoundFxOn = false;
    bool MusicOn = false;
    // Mouse buttons, 0..3 = "Mouse Btn 1".."Mouse Btn 4".
    std::int16_t BtnP1Cock = 0, BtnP1Fire = 0, BtnP2Cock = 0, BtnP2Fire = 0;
    // Virtual-key codes (13 Enter, 27 Escape, 32 space, 65 A, ...); 0 matches no key.
    std::int16_t KeyP1Cock = 0, KeyP1Fire = 0, KeyP2Cock = 0, KeyP2Fire = 0;
    std::int16_t KeyStart1 = 0, KeyStart2 = 0, KeyCoinUp = 0, KeyViewChange = 0, KeyExit = 0;

    friend bool operator==(const GameSettings&, const GameSettings&) = default;
};

}  // namespace bw
