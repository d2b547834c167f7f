/*
 * Picks the OpenGL contexts to try, in order, and words why the ones tried were refused.
 */
#include "platform/gl/gl_api.h"

namespace bw {

std::vector<GlApi> GlApisToTry(GlApiChoice choice) {
    switch (choice) {
        case GlApiChoice::DesktopCore:
            return {GlApi::DesktopCore};
        case GlApiChoice::Es:
            return {GlApi::Es};
        case GlApiChoice::Either:
            break;
    }
    // Either, and any value the switch does not list, tries the desktop core context before ES.
    return {GlApi::DesktopCore, GlApi::Es};
}

const char* GlApiRequestName(GlApi api) {
    return api == GlApi::Es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

std::string DescribeRefusals(const std::vector<GlRefusal>& refusals) {
    auto one = [](const GlRefusal& r) {
        return std::string("an ") + GlApiRequestName(r.api) + " context (" + r.reason + ")";
    };
    // One refusal drops the leading "an " (3 characters) to read "no OpenGL 3.3 core context
    // (reason)"; two give "neither an … nor an …", and none gives an empty string.
    if (refusals.size() == 1) return "no " + one(refusals[0]).substr(3);
    std::string text;
    for (std::size_t i = 0; i < refusals.size(); ++i)
        text += (i == 0 ? "neither " : " nor ") + one(refusals[i]);
    return text;
}

std::string EsInUseLine(const std::string& driverVersion, const std::vector<GlRefusal>& refusals) {
    return "drawing with " + driverVersion +
           (refusals.empty() ? std::string(", as --gl es asks")
                             : ": " + DescribeRefusals(refusals));
}

}  // namespace bw
