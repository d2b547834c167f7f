#include "settings/records_location.h"

#include <sys/stat.h>
#include <unistd.h>

namespace bw {
namespace {

std::filesystem::path XdgFolder(const EnvironmentLookup& getEnv, std::string_view variable,
                                const char* fallbackUnderHome) {
    if (auto value = getEnv(variable); value && !value->empty()) {
        std::filesystem::path folder(*value);
        if (folder.is_absolute()) return folder / "brasswood";
    }
    if (auto home = getEnv("HOME"); home && !home->empty())
        return std::filesystem::path(*home) / fallbackUnderHome / "brasswood";
    return {};
}

}  // namespace

RecordsLocation ResolveRecordsLocation(const EnvironmentLookup& getEnv,
                                       const std::filesystem::path& programFolder, bool portable) {
    if (portable) return {programFolder, programFolder};
    return {XdgFolder(getEnv, "XDG_DATA_HOME", ".local/share"),
            XdgFolder(getEnv, "XDG_STATE_HOME", ".local/state")};
}


}  // namespace bw
