#include "settings/data_folder.h"

namespace bw {
namespace {

bool HoldsModels(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder / "models", error);
}

}  // namespace

std::filesystem::path FindDataFolder(const std::filesystem::path& executableFolder) {
    if (HoldsModels(executableFolder)) return executableFolder;
    // ".." is left to the file system, which follows a linked bin/ the right way.
    const std::filesystem::path installed =
        executableFolder / ".." / "share" / "games" / "brasswood";
    if (HoldsModels(installed)) {
        std::error_code error;
        const std::filesystem::path real = std::filesystem::canonical(installed, error);
        return error ? installed : real;
    }
    return executableFolder;
}

}  // namespace bw
