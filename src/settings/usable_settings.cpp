#include "settings/usable_settings.h"

#include <cmath>
#include <sstream>

#include "core/quoted_text.h"
#include "settings/settings_file.h"

namespace bw {
namespace {

std::string Num(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The value as the file held it: the quoted text of a line the reader could not use, else the
// number read.
std::string Shown(double value, const std::optional<std::string>& unread) {
    return unread ? QuotedText(*unread) : Num(value);
}

bool UsableSide(float value, float minimum) {
    return value >= minimum && value <= kMaxResSide;
}

// Why one side of the resolution cannot be shown; "" when it can.
std::string SideProblem(const char* side, float value, float minimum,
                        const std::optional<std::string>& unread) {
    const std::string named = std::string("the ") + side + " ";
    if (unread) {
        // Not read as a float: not a number at all, or one out of the float's range.
        const std::optional<double> number = ParseSettingsNumber(*unread);
        if (!number) return named + QuotedText(*unread) + " is not a number";
        return named + QuotedText(*unread) +
               (*number < minimum ? " is below " + Num(minimum) : " is above " + Num(kMaxResSide)) +
               " pixels";
    }
    if (UsableSide(value, minimum)) return "";
    if (std::isnan(value)) return named + "is not a number";
    if (value < minimum) return named + Num(value) + " is below " + Num(minimum) + " pixels";
    return named + Num(value) + " is above " + Num(kMaxResSide) + " pixels";
}

}  // namespace

bool UsableSize(float width, float height) {
    return UsableSide(width, kMinResWidth) && UsableSide(height, kMinResHeight);
}

std::vector<std::string> ReplaceUnusableSizes(GameSettings& settings,
                                              const std::filesystem::path& cfgFile,
                                              const SizeLines& lines) {
    std::vector<std::string> messages;
    const std::string file = cfgFile.string();

    const std::string width =
        SideProblem("width", settings.ResWidth, kMinResWidth, lines.unreadWidth);
    const std::string height =
        SideProblem("height", settings.ResHeight, kMinResHeight, lines.unreadHeight);
    if (!width.empty() || !height.empty()) {
        const std::string why = width.empty()    ? height
                                : height.empty() ? width
                                                 : width + " and " + height;
        messages.push_back(file + ", lines 1 and 2: the resolution " +
                           Shown(settings.ResWidth, lines.unreadWidth) + " x " +
                           Shown(settings.ResHeight, lines.unreadHeight) + " cannot be shown (" +
                           why + "); using " + Num(kFallbackResWidth) + " x " +
                           Num(kFallbackResHeight) + " instead");
        settings.ResWidth = kFallbackResWidth;
        settings.ResHeight = kFallbackResHeight;
        // The reader's limit followed the screen it read; the quality decides it again.
        if (lines.quality) settings.MaxTexSize = (std::floor(*lines.quality) + 1.0) * 256.0;
    }

    const double read = settings.MaxTexSize;
    std::string why;
    if (lines.unreadQuality) {
        why = "is not a texture quality (0 Low, 1 Medium, 2 High)";
        settings.MaxTexSize = kFallbackMaxTexSize;
    } else if (!(settings.MaxTexSize >= 1)) {
        why = "is below 1";
        settings.MaxTexSize = kFallbackMaxTexSize;
    }
    // The reader's rule: never larger than the screen in both directions.
    const bool held =
        settings.MaxTexSize > settings.ResWidth && settings.MaxTexSize > settings.ResHeight;
    if (held) settings.MaxTexSize = settings.ResWidth;
    const std::string used =
        "using " + Num(settings.MaxTexSize) + " pixels" +
        (held ? " (Medium's " + Num(kFallbackMaxTexSize) + ", held to the screen width)"
              : " (Medium)") +
        " instead";
    // A number the dialog's list does not hold (-1 none, 0 Low, 1 Medium, 2 High): the reader
    // made a limit of it all the same, which the message names with the one used.
    const bool offList = !lines.unreadQuality && lines.quality &&
                         !(*lines.quality == -1 || *lines.quality == 0 || *lines.quality == 1 ||
                           *lines.quality == 2);
    if (lines.unreadQuality) {
        messages.push_back(file + ", line 3: the texture quality " +
                           QuotedText(*lines.unreadQuality) + " " + why + "; " + used);
    } else if (offList) {
        const double fromQuality = (std::floor(*lines.quality) + 1.0) * 256.0;
        const bool heldToScreen = why.empty() && settings.MaxTexSize < fromQuality;
        messages.push_back(
            file + ", line 3: the texture quality " + Num(*lines.quality) +
            " is not a texture quality (0 Low, 1 Medium, 2 High); " +
            (!why.empty()   ? "its limit of " + Num(fromQuality) + " pixels " + why + "; " + used
             : heldToScreen ? "using " + Num(settings.MaxTexSize) + " pixels (its " +
                                  Num(fromQuality) + ", held to the screen width) instead"
                            : "using " + Num(settings.MaxTexSize) + " pixels instead"));
    } else if (!why.empty()) {
        messages.push_back(file + ", line 3: the texture limit of " + Num(read) + " pixels " + why +
                           "; " + used);
    } else if (held) {
        messages.push_back(file + ", line 3: the texture limit of " + Num(read) +
                           " pixels is larger than the " + Num(settings.ResWidth) + " x " +
                           Num(settings.ResHeight) + " screen; using " + Num(settings.MaxTexSize) +
                           " pixels (the screen width) instead");
    }
    return messages;
}

}  // namespace bw
