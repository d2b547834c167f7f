#pragma once
// Where the records live. The table of fastest draws goes in $XDG_DATA_HOME/brasswood
// (default ~/.local/share/brasswood), the draw history in $XDG_STATE_HOME/brasswood (default
// ~/.local/state/brasswood). A portable cabinet (its program folder holds a writable bwd.cfg)
// keeps both beside bwd.cfg. Relative XDG values are ignored, as the XDG rules ask.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_location.h"

namespace bw {

struct RecordsLocation {
    std::filesystem::path recordsFolder, historyFolder;  // empty when none can be found
};

// getEnv: the environment (nothing for an unset variable); portable: the settings are the
// program folder's own (SettingsLocation::portable).
RecordsLocation ResolveRecordsLocation(const EnvironmentLookup& getEnv,
                                       const std::filesystem::path& programFolder, bool portable);

}  // namespace bw
