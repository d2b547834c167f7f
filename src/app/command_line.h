#pragma once
#include <string>
#include <vector>

namespace bw {
// True when the arguments after the program's name, joined by single blanks and lower-cased,
// are exactly "-cfg": that run shows the settings dialog instead of the game.
bool IsSettingsSwitch(const std::vector<std::string>& arguments);
}  // namespace bw
