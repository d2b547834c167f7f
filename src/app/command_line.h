#pragma once
// The game's command line. "-cfg" alone (any case) opens the settings dialog; otherwise the
// switches below steer the game, and anything else is reported in one line and ignored, so the
// game still starts.
#include <string>
#include <vector>

namespace bw {

// True when the arguments after the program's name, joined by single blanks and lower-cased,
// are exactly "-cfg": that run shows the settings dialog instead of the game.
bool IsSettingsSwitch(const std::vector<std::string>& arguments);

// What the arguments after the program's name ask of a game run.
struct CommandLine {
    bool help = false;     // --help: print HelpText() and exit 0
    bool version = false;  // --version: print VersionText() and exit 0
    bool window = false;   // --window: start in a resizable window instead of full screen
    int display = -1;      // --display N: the N-th monitor (0 first); -1 the default one
    // One line each for the player (standard error): an unknown switch or a bad number. None of
    // them stops the game.
    std::vector<std::string> warnings;
};

// Reads the switches in order; a later --display replaces an earlier one. "--display N" and
// "--display=N" both work; N is a whole number from 0 up.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text --help prints: usage, every switch, Alt+Enter, where the settings live.
std::string HelpText();

// "brasswood 1.1.0": the project's version as the build set it.
std::string VersionText();

}  // namespace bw
