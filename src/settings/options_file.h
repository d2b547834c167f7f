#pragma once
// "options.ini" on disk, beside "bwd.cfg" and found by the same rules (settings_location.h):
// saved in the settings' save folder; read from there once it holds one, else from the read
// folder (the shipped default in the data folder until the player's first save). The text is
// read and written by options_text.h.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/game_options.h"
#include "settings/settings_location.h"

namespace bw {

std::filesystem::path OptionsSaveFile(const SettingsLocation& location);
std::filesystem::path OptionsReadFile(const SettingsLocation& location);

inline constexpr std::size_t kOptionsNotesNamed = 5;

struct LoadedOptions {
    GameOptions options;
    // One line for the player each, naming the file and the line: every value replaced by its
    // default, unknown names, lines that are no "name = value" (the first kOptionsNotesNamed,
    // then how many more); or why the file could not be read. A missing file gives the
    // defaults and no message.
    std::vector<std::string> messages;
};

LoadedOptions LoadOptions(const std::filesystem::path& file);

// Writes options into saveFile, replacing it whole (files/replace_file.h: a link stays a link,
// the permissions are kept, a read-only file is refused). The text is readFile's as it is now,
// notes and unknown lines kept, with the values that changed; a new file when readFile is
// missing. A saveFile that is there but cannot be read (or is too large to be an options file)
// is not written over. On failure returns a message for the player and leaves saveFile as it
// was.
std::optional<std::string> SaveOptions(const std::filesystem::path& readFile,
                                       const std::filesystem::path& saveFile,
                                       const GameOptions& options);

}  // namespace bw
