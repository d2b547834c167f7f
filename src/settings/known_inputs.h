#pragma once
// The key lines of "bwd.cfg" (12 to 20) hold a virtual-key code (1 to 254) or a controller
// input (4096 and up, core/controller_input.h); 0 is no key. Any other number names no input.
#include <filesystem>
#include <string>
#include <vector>

#include "settings/game_settings.h"

namespace bw {

// Sets every key setting that names no known input to 0 (the action then has no key, as if the
// line were empty), and returns one message for each, naming the file and the line.
std::vector<std::string> ForgetUnknownInputs(GameSettings& settings,
                                             const std::filesystem::path& settingsFile);

}  // namespace bw
