/*
 * Decides where bwd.cfg is read from and saved to. A regular, writable file in a writable program
 * folder makes both folders the program folder. Otherwise saves go to the brasswood folder under
 * the config home, and reads come from there only once a settings file exists. Until then, or when
 * there is no user folder at all, reads come from the data folder. EnsureSettingsFolder makes the
 * save folder before a save.
 */
#include "settings/settings_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "settings/settings_file.h"

namespace bw {
namespace {

constexpr const char* kGameFolderName = "brasswood";

// A failed query, such as one denied on a parent folder, fills error instead of throwing, so that
// path counts as not a file.
bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::filesystem::path SettingsLocation::ReadFile() const {
    return readFolder / kSettingsFileName;
}

std::filesystem::path SettingsLocation::SaveFile() const {
    return saveFolder / kSettingsFileName;
}

bool IsWritable(const std::filesystem::path& path) {
    if (::access(path.c_str(), W_OK) != 0) return false;
    if (::geteuid() != 0) return true;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) != 0;
}

std::filesystem::path UserSettingsFolder(const EnvironmentLookup& environment) {
    const std::filesystem::path configHome = XdgBaseFolder(environment, XdgBase::Config);
    // An empty config home stays empty rather than becoming the relative path "brasswood", and
    // LocateSettings takes empty to mean there is no user folder.
    return configHome.empty() ? configHome : configHome / kGameFolderName;
}

SettingsLocation LocateSettings(const std::filesystem::path& programFolder,
                                const std::filesystem::path& dataFolder,
                                const EnvironmentLookup& environment) {
    // The save writes a temporary file beside bwd.cfg and renames it, so the folder must be
    // writable as well as the file.
    const std::filesystem::path portableFile = programFolder / kSettingsFileName;
    if (IsRegularFile(portableFile) && IsWritable(portableFile) && IsWritable(programFolder))
        return {.portable = true, .readFolder = programFolder, .saveFolder = programFolder};

    const std::filesystem::path userFolder = UserSettingsFolder(environment);
    if (userFolder.empty()) return {.readFolder = dataFolder, .saveFolder = dataFolder};
    const bool saved = IsRegularFile(userFolder / kSettingsFileName);
    // Saves always target the user folder. For example, the first run reads the shipped default
    // from the data folder and saves to the user folder, and the next run reads that saved file.
    return {.readFolder = saved ? userFolder : dataFolder, .saveFolder = userFolder};
}

std::optional<std::string> EnsureSettingsFolder(const SettingsLocation& location) {
    // Made one level at a time so that each new folder gets 0700, not the umask's default.
    std::filesystem::path partial;
    for (const std::filesystem::path& part : location.saveFolder) {
        partial /= part;
        // Levels that already exist, the root among them, fail with EEXIST and are passed over.
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
        return "Cannot make the settings folder " + partial.string() + ": " + std::strerror(errno);
    }
    std::error_code error;
    // EEXIST is also reported when a file rather than a folder holds the name, so only this check
    // catches that case.
    if (!std::filesystem::is_directory(location.saveFolder, error))
        return "Cannot use the settings folder " + location.saveFolder.string() +
               ": it is not a folder";
    return std::nullopt;
}

}  // namespace bw
