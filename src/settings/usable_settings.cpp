#include "settings/usable_settings.h"

#include <cmath>
#include <sstream>

namespace bw {
namespace {

std::string Num(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Why one side of the resolution cannot be shown; "" when it can.
std::string SideProblem(const char* side, float value, float minimum) {
    if (std::isnan(value)) return std::string("the ") + side + " is not a number";
    if (value < minimum)
        return std::string("the ") + side + " " + Num(value) + " is below " + Num(minimum);
    if (value > kMaxResSide)
        return std::string("the ") + side + " " + Num(value) + " is above " + Num(kMaxResSide);
    return "";
}

}  // namespace

std::vector<std::string> ReplaceUnusableSizes(GameSettings& settings,
                                              const std::filesystem::path& cfgFile) {
    std::vector<std::string> messages;
    const std::string file = cfgFile.string();

    const std::string width = SideProblem("width", settings.ResWidth, kMinResWidth);
    const std::string height = SideProblem("height", settings.ResHeight, kMinResHeight);
    if (!width.empty() || !height.empty()) {
        const std::string why = width.empty()    ? height
                                : height.empty() ? width
                                                 : width + " and " + height;
        messages.push_back(file + ", lines 1 and 2: the resolution " + Num(settings.ResWidth) +
                           " x " + Num(settings.ResHeight) + " cannot be shown (" + why +
                           " pixels); using " + Num(kFallbackResWidth) + " x " +
                           Num(kFallbackResHeight) + " instead");
        settings.ResWidth = kFallbackResWidth;
        settings.ResHeight = kFallbackResHeight;
    }

    const double read = settings.MaxTexSize;
    std::string why;
    if (!(settings.MaxTexSize >= 1)) {
        why = "is below 1";
        settings.MaxTexSize = kFallbackMaxTexSize;
    }
    // The reader's rule: never larger than the screen in both directions.
    const bool held =
        settings.MaxTexSize > settings.ResWidth && settings.MaxTexSize > settings.ResHeight;
    if (held) settings.MaxTexSize = settings.ResWidth;
    if (!why.empty()) {
        messages.push_back(
            file + ", line 3: the texture limit of " + Num(read) + " pixels " + why + "; using " +
            Num(settings.MaxTexSize) + " pixels" +
            (held ? " (Medium's " + Num(kFallbackMaxTexSize) + ", held to the screen width)"
                  : " (Medium)") +
            " instead");
    } else if (held) {
        messages.push_back(file + ", line 3: the texture limit of " + Num(read) +
                           " pixels is larger than the " + Num(settings.ResWidth) + " x " +
                           Num(settings.ResHeight) + " screen; using " + Num(settings.MaxTexSize) +
                           " pixels (the screen width) instead");
    }
    return messages;
}

}  // namespace bw
