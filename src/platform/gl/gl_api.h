#pragma once
// Which OpenGL the program draws with. Desktop OpenGL 3.3 core where the driver offers it;
// otherwise OpenGL ES 3.0, which is what the boards cabinets are built on offer (their desktop
// OpenGL stops at 3.1). The device, its shaders and the settings dialog work on either.
#include <string>
#include <vector>

namespace bw {

enum class GlApi { DesktopCore, Es };

// What the player asked for with --gl: either (desktop first, ES where desktop cannot be had),
// or one alone.
enum class GlApiChoice { Either, DesktopCore, Es };

// The kinds of context to try, in order.
std::vector<GlApi> GlApisToTry(GlApiChoice choice);

// What is asked for: "OpenGL 3.3 core", "OpenGL ES 3.0".
const char* GlApiRequestName(GlApi api);

// One kind tried and refused, and why (SDL's or the driver's words).
struct GlRefusal {
    GlApi api;
    std::string reason;
};

// "no OpenGL 3.3 core context (reason)"; with two, "neither an OpenGL 3.3 core context (reason)
// nor an OpenGL ES 3.0 context (reason)".
std::string DescribeRefusals(const std::vector<GlRefusal>& refusals);

// The line said when the game draws with OpenGL ES: what the driver reports ("OpenGL ES 3.2
// Mesa 22.3.6") and why ES (the desktop context's refusal, or --gl es).
std::string EsInUseLine(const std::string& driverVersion, const std::vector<GlRefusal>& refusals);

}  // namespace bw
