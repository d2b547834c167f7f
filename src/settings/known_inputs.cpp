/*
 * Clears each key setting whose nonzero code IsKnownInputCode rejects, setting it to 0, and
 * returns one message per cleared key naming the settings file and a line.
 */
#include "settings/known_inputs.h"

#include <array>
#include <cstdint>
#include <utility>

#include "core/input_names.h"

namespace bw {

std::vector<std::string> ForgetUnknownInputs(GameSettings& s,
                                             const std::filesystem::path& settingsFile) {
    const std::array<std::pair<std::int16_t*, const char*>, 9> keys = {{
        {&s.KeyP1Cock, "player 1 cock"},
        {&s.KeyP1Fire, "player 1 fire"},
        {&s.KeyP2Cock, "player 2 cock"},
        {&s.KeyP2Fire, "player 2 fire"},
        {&s.KeyStart1, "start 1"},
        {&s.KeyStart2, "start 2"},
        {&s.KeyCoinUp, "coin"},
        {&s.KeyViewChange, "view change"},
        {&s.KeyExit, "exit"},
    }};
    constexpr int kFirstKeyLine = 12;
    std::vector<std::string> messages;
    int line = kFirstKeyLine;
    for (const auto& [field, action] : keys) {
        // A code of 0 already means no key and is left alone.
        if (*field != 0 && !IsKnownInputCode(*field)) {
            messages.push_back(settingsFile.string() + " line " + std::to_string(line) + ": " +
                               std::to_string(*field) + " names no key or controller input; " +
                               action + " has no key until one is defined (brasswood -cfg)");
            *field = 0;
        }
        ++line;
    }
    return messages;
}

}  // namespace bw
