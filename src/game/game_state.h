#pragma once
// What the match, the input, the cameras and the frame share. One instance lives as long as
// the main window; everything runs on the one thread of the frame loop, so nothing is locked.
#include <cstdint>

#include "core/math3d.h"
#include "game/camera_control.h"
#include "game/coin_rules.h"

namespace bw {

inline constexpr std::int16_t kRoundsPerGame = 10;

// Rebuilt at every game start; kept (and read by the frame) between games.
struct MatchRecord {
    std::int16_t Credits = 0;      // credits paid for and not yet spent
    std::int16_t Coins = 0;        // coins towards the next credit (below CoinRules' count)
    std::int16_t PlayerCount = 0;  // 1 or 2 from the first start on
    std::int16_t P1Score = 0;      // rounds won, 0..10
    std::int16_t P2Score = 0;
    std::int16_t RoundsLeft = 0;      // 10 at a game start, 0 at its end
    bool DialShown = false;           // dial close-up on: player labels hidden
    std::int16_t P1DisplayImage = 0;  // 0..11: own image, score 1..10, draw signal
    std::int16_t P2DisplayImage = 0;
    std::int16_t MarqueeImage = 0;  // 0..11: own image, rounds left 1..10, game over
};

struct GameState {
    MatchRecord match;
    CoinRules coinRules;  // whole process: the operator's options, set at start-up

    // Match flags.
    bool AttractMode = false;     // no game runs
    bool WaitingForFire = false;  // from the bell to the first registered shot
    bool P1Cocked = false, P2Cocked = false;
    bool P1Fired = false, P2Fired = false;
    bool BlinkOn = false;  // prompt blink phase
    // The visual bell is shown in this frame: marquee, score windows, a frame round the screen.
    bool BellFlash = false;

    float NeedleValue = 0;  // dial reading in degrees; 107 is full scale
    // The round's draw times in seconds from the bell heard, -1 for a player who did not fire.
    double P1DrawSeconds = -1, P2DrawSeconds = -1;
    std::int16_t Fps = 0;  // frames in the last sampled second, capped at 60
    float SpinAngle = 0;   // cabinet turn about y in degrees; 180 during games

    // Camera.
    View ViewName = View::None;  // view chosen for the current game
    bool SplitMode = false;      // two-cabinet layout
    CameraRecord LiveCamera;     // the camera in effect
};

}  // namespace bw
