#pragma once
// The one way an OpenGL window gets its context, the game's device and the settings dialog's
// windows alike: each kind of context in turn, the window made again for the next kind after a
// refusal (through EGL a window's configuration depends on the kind).
#include <functional>
#include <string>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_context_attributes.h"
#include "platform/sdl/sdl_window.h"

namespace bw {

struct GlKindsTried {
    bool made = false;  // an attempt made its context
    // The kinds refused before it (all of them when none was made).
    std::vector<GlRefusal> refusals;
};

// Runs `attempt` in `window`, made for kinds[0], then for each further kind after a refusal:
// the context attributes set for it (with `depth`) and the window made again. `attempt` returns
// true when it made its context, or false with the driver's reason in `whyNot`.
GlKindsTried TryGlKinds(SdlWindow& window, const std::vector<GlApi>& kinds, GlWindowDepth depth,
                        const std::function<bool(std::string& whyNot)>& attempt);

}  // namespace bw
