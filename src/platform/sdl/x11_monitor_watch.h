#pragma once
// A monitor followed through RandR on a connection of its own to the X server. SDL 2.26 drops a
// display only when its output is disconnected; an output switched off (no CRTC) still counts
// as a display there. This watch takes the output whose CRTC lies where SDL's display is, and
// from then on reads RandR's output and CRTC changes: the monitor is on while that output is
// connected and has a CRTC, and it is where that CRTC is.
#include <memory>

#include "core/window.h"

namespace bw {

// Null when SDL does not run on X, RandR is missing, or no output lies at the display's place.
std::unique_ptr<MonitorWatch> WatchX11Monitor(int sdlDisplay);

}  // namespace bw
