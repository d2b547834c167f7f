/*
 * Tries each kind in order and stops at the first attempt that succeeds. Before every attempt
 * after the first, it sets that kind's attributes and remakes the window. Each refusal is recorded
 * with its reason; an empty list makes nothing.
 */
#include "platform/sdl/gl_context_fallback.h"

namespace bw {

GlKindsTried TryGlKinds(SdlWindow& window, const std::vector<GlApi>& kinds, GlWindowDepth depth,
                        const std::function<bool(std::string& whyNot)>& attempt) {
    GlKindsTried tried;
    for (const GlApi kind : kinds) {
        if (!tried.refusals.empty()) {
            SetGlContextAttributes(depth, kind);
            window.MakeAgain();
        }
        std::string whyNot;
        if (attempt(whyNot)) {
            tried.made = true;
            break;
        }
        tried.refusals.push_back({kind, whyNot});
    }
    return tried;
}

}  // namespace bw
