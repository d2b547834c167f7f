#pragma once
#include <filesystem>

namespace bw {
// The folder that holds the executable, without a trailing separator. Everything the game
// reads lies below it, and "bwd.cfg" is written there.
std::filesystem::path ProgramFolder();
}  // namespace bw
