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

namespace bw {

struct RecordsLocation {
    std::filesystem::path recordsFolder, historyFolder;  // empty when none can be found
};

// getEnv: the environment (nothing for an unset variable).
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

RecordsLocation ResolveRecordsLocation(const EnvLookup& getEnv,
                                       const std::filesystem::path& programFolder, bool portable);

// True when settingsFile exists and is writable: marked writable for someone and open to
// writing by this process (so a read-only bwd.cfg makes an installed cabinet, even for root).
bool IsWritableSettingsFile(const std::filesystem::path& settingsFile);

}  // namespace bw
