#pragma once
// The settings dialog "Game Settings" that "-cfg" opens instead of the game.
#include <filesystem>

#include "settings/game_settings.h"

namespace bw {

// Shows the dialog filled from settings and runs it until the player leaves it; returns the
// process exit status (0 after "Save and Exit" or "Exit").
int RunSettingsDialog(const std::filesystem::path& programFolder, GameSettings& settings);

}  // namespace bw
