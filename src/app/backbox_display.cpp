/*
 * Works out which monitor gets the backbox. The command line's number wins over the options
 * file's, and a negative number turns the backbox off with no message. A monitor past the known
 * count, or the game's own monitor, gives a message and no display.
 */
#include "app/backbox_display.h"

namespace bw {

BackboxChoice ChooseBackboxDisplay(std::optional<int> fromCommandLine, int fromOptions,
                                   const std::string& optionsFile, int gameDisplay, int monitors) {
    const int asked = fromCommandLine ? *fromCommandLine : fromOptions;
    if (asked < 0) return {};
    const std::string where =
        fromCommandLine ? "--backbox " + std::to_string(asked)
                        : "backbox_display = " + std::to_string(asked) + " in " + optionsFile;
    // An unknown count (0 or less) skips this check, so the asked-for monitor is tried.
    if (monitors > 0 && asked >= monitors) {
        return {.message = "there is no monitor " + std::to_string(asked) + " for the backbox (" +
                           where + "): this system has " +
                           (monitors == 1 ? std::string("one, monitor 0")
                                          : std::to_string(monitors) + ", 0 to " +
                                                std::to_string(monitors - 1)) +
                           "; the game plays on one screen"};
    }
    // A gameDisplay of -1 counts as monitor 0, so asking for 0 then clashes too.
    if (asked == (gameDisplay < 0 ? 0 : gameDisplay)) {
        return {.message = "monitor " + std::to_string(asked) +
                           " shows the game itself, not the backbox (" + where +
                           "); the game plays on one screen"};
    }
    BackboxChoice chosen;
    chosen.display = asked;
    return chosen;
}

}  // namespace bw
