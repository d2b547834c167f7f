#pragma once
// What the start-up plays on, made from the reader's record of "bwd.cfg", and what it says
// about it: one line for the player (standard error) for each setting it could not use, naming
// the file, the line, what the line held and what is used instead.
//   - No line read at all (no file, one that cannot be read, an empty one, or one none of whose
//     lines reads as its setting: a binary file): the settings built into the program, with one
//     message naming the file, so that a coin can always be fed and the game quit.
//   - Otherwise the file's own values, the reading rule kept (a short file repeats its last
//     line): a line that does not read keeps the setting's zero; a key that names no input is
//     no key; a resolution or texture quality that cannot be shown falls back (usable_settings).
//     Then a warning when the coin or the exit has no key (the coin not under free play, where
//     no coin is needed), and for each code bound to several actions (only the first of them
//     acts when it is pressed, and the first when released).
#include <filesystem>
#include <string>
#include <vector>

#include "settings/game_settings.h"
#include "settings/settings_file.h"

namespace bw {

// The 20 values of the shipped bwd.cfg: 640 x 480, Medium textures, no anti-aliasing, the
// announcers, sound effects and music on, the default mouse buttons and keys (A S K L, 1 2,
// coin 5, view V, exit Escape).
GameSettings BuiltInSettings();

struct SettingsAtStart {
    GameSettings settings;
    std::vector<std::string> messages;  // one line each, without the program's name
};

// file: the bwd.cfg that was read, named in the messages; freePlay: the operator's free play
// (options.ini).
SettingsAtStart MakeSettingsForStart(const SettingsReading& reading,
                                     const std::filesystem::path& file, bool freePlay = false);

}  // namespace bw
