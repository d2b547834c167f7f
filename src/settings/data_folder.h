#pragma once
#include <filesystem>

namespace bw {

// The folder holding the game's data (models/, graphics/, "sound fx"/, music/, the shipped
// bwd.cfg), found from the executable's folder:
//   - the executable's own folder when it holds models/ (the build tree, a portable copy);
//   - else <executable folder>/../share/games/brasswood when that holds models/ (an installed
//     package: /usr/games/brasswood and /usr/share/games/brasswood);
//   - else the executable's folder, so that the missing files are named there.
std::filesystem::path FindDataFolder(const std::filesystem::path& executableFolder);

}  // namespace bw
