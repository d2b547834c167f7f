#pragma once
// The settings dialog "Game Settings" that "-cfg" opens instead of the game.
#include <filesystem>

#include "platform/gl/gl_api.h"
#include "settings/game_options.h"
#include "settings/game_settings.h"

namespace bw {

// Shows the dialog filled from settings and options and runs it until the player leaves it;
// returns the process exit status (0 after "Save and Exit" or "Exit"). programFolder: where
// both files are saved; optionsReadFile: the options.ini the options came from (empty: the one
// in programFolder), whose notes a save keeps. api: the kinds of OpenGL context the dialog may
// draw with (--gl).
int RunSettingsDialog(const std::filesystem::path& programFolder, GameSettings& settings,
                      const GameOptions& options = {},
                      const std::filesystem::path& optionsReadFile = {},
                      GlApiChoice api = GlApiChoice::Either);

}  // namespace bw
