#pragma once
// Where the records live. The table of fastest draws goes in $XDG_DATA_HOME/brasswood
// (default ~/.local/share/brasswood), the draw history in $XDG_STATE_HOME/brasswood (default
// ~/.local/state/brasswood), by the same rule as the settings (core/xdg_folders.h). A portable
// cabinet (its program folder holds a writable bwd.cfg) keeps both beside bwd.cfg.
#include <filesystem>
#include <optional>
#include <string>

#include "core/xdg_folders.h"
#include "settings/settings_location.h"

namespace bw {

struct RecordsLocation {
    std::filesystem::path recordsFolder, historyFolder;  // empty when none can be found
};

// getEnv: the environment (nothing for an unset variable); portable: the settings are the
// program folder's own (SettingsLocation::portable).
RecordsLocation ResolveRecordsLocation(const EnvironmentLookup& getEnv,
                                       const std::filesystem::path& programFolder, bool portable);

// One line for the player, said once at start, when the player's files have no folder in this
// environment: what is not kept and why ("the fastest draws are not kept: HOME is not set and
// XDG_DATA_HOME is not set"). savingSettings: the settings dialog runs, whose saves then go to
// settings.saveFolder, the program's own. Nothing when every folder was found.
std::optional<std::string> MissingFoldersMessage(const EnvironmentLookup& getEnv,
                                                 const SettingsLocation& settings,
                                                 const RecordsLocation& records,
                                                 bool savingSettings);

}  // namespace bw
