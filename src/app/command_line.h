#pragma once
// The game's command line. "-cfg" (any case) opens the settings dialog instead of the game;
// otherwise the switches below steer the game. Anything else is reported in one line and
// ignored, so the game (or the dialog) still starts.
#include <optional>
#include <string>
#include <vector>

#include "platform/gl/gl_api.h"

namespace bw {

// What the arguments after the program's name ask for.
struct CommandLine {
    bool help = false;            // --help: print HelpText() and exit 0
    bool version = false;         // --version: print VersionText() and exit 0
    bool settingsDialog = false;  // -cfg: the settings dialog instead of the game
    bool window = false;          // --window: start in a resizable window instead of full screen
    int display = -1;             // --display N: the N-th monitor (0 first); -1 the default one
    // --backbox N: the backbox screen on the N-th monitor; none given: options.ini decides.
    std::optional<int> backbox;
    // --gl es | --gl core: that kind of OpenGL context alone (the game's and the dialog's);
    // none given: desktop OpenGL 3.3 core, else OpenGL ES 3.0.
    GlApiChoice gl = GlApiChoice::Either;
    // One line each for the player (standard error), without the program's name: an unknown
    // switch, a bad number, a game switch given with -cfg. None of them stops the run.
    std::vector<std::string> warnings;
};

// Reads the switches in order; a later --display (or --backbox) replaces an earlier one.
// "--display N" and "--display=N" both work; N is a whole number from 0 up. With -cfg the game's
// switches are named as not applying to the dialog and left out.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The monitor asked for, held to the monitors there are (0 to monitors - 1): past the last one
// the first is used, with a message for the player. monitors 0 or less: not known, nothing
// changes.
std::optional<std::string> KeepDisplayOnAMonitor(int& display, int monitors);

// The text --help prints: usage, every switch, Alt+Enter, where the settings live.
std::string HelpText();

// "brasswood 1.1.0": the project's version as the build set it.
std::string VersionText();

}  // namespace bw
