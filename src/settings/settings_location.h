#pragma once
// Where "bwd.cfg" is read from and saved to.
//   Portable: the program folder holds a writable bwd.cfg (the build folder, a copy on a USB
//   stick): read and save there, as the game always did.
//   Installed: the player's own $XDG_CONFIG_HOME/brasswood/bwd.cfg (core/xdg_folders.h: unset,
//   empty or relative: $HOME/.config). Until the first save it does not exist, and the shipped
//   default in the data folder is read instead.
#include <filesystem>
#include <optional>
#include <string>

#include "core/xdg_folders.h"

namespace bw {

struct SettingsLocation {
    bool portable = false;
    std::filesystem::path readFolder;  // pass to ReadProgramFolderSettings
    std::filesystem::path saveFolder;  // pass to SaveSettingsFile, after EnsureSettingsFolder

    std::filesystem::path ReadFile() const;
    std::filesystem::path SaveFile() const;
};

// "<config home>/brasswood" for this environment; empty when neither XDG_CONFIG_HOME nor HOME
// names an absolute folder.
std::filesystem::path UserSettingsFolder(const EnvironmentLookup& environment);

// programFolder: the executable's folder; dataFolder: where the shipped default bwd.cfg lies
// (the same folder in a build tree or a portable copy). Without any user folder (no HOME) the
// settings are read from the data folder and saved there, which fails with a message when
// that folder is read-only.
SettingsLocation LocateSettings(const std::filesystem::path& programFolder,
                                const std::filesystem::path& dataFolder,
                                const EnvironmentLookup& environment);

// Makes the save folder and any missing parents (new folders are private to the player, 0700).
// Returns a message for the player when it cannot.
std::optional<std::string> EnsureSettingsFolder(const SettingsLocation& location);

// True when the file or folder may be written by this process. As root every file passes the
// access() check, so a file with no write bit at all (a read-only copy) also counts as read-only.
bool IsWritable(const std::filesystem::path& path);

}  // namespace bw
