#pragma once
// On a bare console the graphics driver's loader says on standard error what it tried before
// it settles ("MESA-LOADER: failed to open bochs-drm ...", "kmsro: driver missing"): words for
// a driver's developer, which would land on the player's screen or among the game's own lines.
// While the display and the 3D device are set up there, standard error is held: the game's
// own lines ("brasswood: ...") go out when the hold ends, the driver's are kept for a failure's
// message. Holds may overlap (threads); the last one to end lets go.
#include <string>

namespace bw {

class DriverChatterHold {
public:
    explicit DriverChatterHold(bool on);
    ~DriverChatterHold();
    DriverChatterHold(const DriverChatterHold&) = delete;
    DriverChatterHold& operator=(const DriverChatterHold&) = delete;

    // What the driver said in the holds so far (its last few kilobytes), its lines joined.
    static std::string Said();

private:
    bool on_;
};

}  // namespace bw
