#pragma once
// The operator's options, read once at start-up from "options.ini" beside "bwd.cfg"
// (options_file.h): sound volumes, coins and credits, and the cabinet's cues.
#include <cstdint>

#include "core/sound_channels.h"

namespace bw {

// The range and default of each numeric option.
inline constexpr int kVolumeMin = 0, kVolumeMax = 100;  // per cent of full
inline constexpr int kCoinsPerCreditMin = 1, kCoinsPerCreditMax = 9;
// F2 (virtual key 113), a key no action has by default.
inline constexpr std::int16_t kDefaultServiceInput = 113;
// The monitors a backbox can be on (SDL's display numbers), and none.
inline constexpr int kNoBackbox = -1, kBackboxDisplayMax = 15;

struct GameOptions {
    // Each sound group's loudness, 0 to 100 per cent (AL_GAIN = volume / 100). The group's
    // switch in bwd.cfg still turns it off altogether.
    int volumeMusic = kVolumeMax;
    int volumeAnnouncer = kVolumeMax;
    int volumeEffects = kVolumeMax;  // the cabinet's own sounds: bell, coin, guns
    bool freePlay = false;           // a start needs no credit
    int coinsPerCredit = 1;          // coins that make one credit, 1 to 9
    bool attractSounds = true;       // the intro call while the cabinet waits for players
    bool visualBell = false;         // the bell is also shown
    bool captions = false;           // the announcer's calls are also written
    // The input that opens the operator's menu: a key or controller input code, as the key
    // lines of bwd.cfg hold them.
    std::int16_t serviceInput = kDefaultServiceInput;
    // The backbox screen: the monitor it is shown on (kNoBackbox: none), and how far its
    // picture is turned clockwise for a monitor mounted on its side (0, 90, 180 or 270).
    int backboxDisplay = kNoBackbox;
    int backboxRotation = 0;

    friend bool operator==(const GameOptions&, const GameOptions&) = default;

    SoundVolumes Volumes() const {
        return {.music = volumeMusic, .announcer = volumeAnnouncer, .effects = volumeEffects};
    }
};

}  // namespace bw
