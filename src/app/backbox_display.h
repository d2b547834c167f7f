#pragma once
// Which monitor shows the backbox screen: --backbox N when given, else backbox_display of
// options.ini. A monitor that does not exist, or the game's own, gives no backbox and one line
// for the player; the game plays on one screen.
#include <optional>
#include <string>

namespace bw {

inline constexpr int kNoBackboxDisplay = -1;

struct BackboxChoice {
    int display = kNoBackboxDisplay;
    std::optional<std::string> message;  // why the asked-for monitor shows no backbox
};

// fromCommandLine: --backbox's number, if given; fromOptions: options.ini's (negative: off),
// named by optionsFile in the message. gameDisplay: the game's monitor (-1: the default, the
// first). monitors: how many there are (0 or less: not known, the asked-for one is tried).
BackboxChoice ChooseBackboxDisplay(std::optional<int> fromCommandLine, int fromOptions,
                                   const std::string& optionsFile, int gameDisplay, int monitors);

}  // namespace bw
