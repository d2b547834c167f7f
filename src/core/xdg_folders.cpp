/*
 * Resolves XDG base folders through a lookup that can be swapped out: an absolute value of the
 * base's variable wins, else a default below an absolute HOME, else an empty path. Empty or
 * relative values count as unset. FolderVariableProblem gives the reason a variable was not used,
 * for messages.
 */
#include "core/xdg_folders.h"

#include <cstdlib>

namespace bw {
namespace {

// The variable's value when it is an absolute path, else empty.
std::filesystem::path AbsoluteValue(const EnvironmentLookup& environment, std::string_view name) {
    const std::optional<std::string> value = environment(name);
    // Unset and empty both give an empty path, which callers take as no folder.
    if (!value || value->empty()) return {};
    std::filesystem::path folder(*value);
    return folder.is_absolute() ? folder : std::filesystem::path();
}

const char* DefaultBelowHome(XdgBase base) {
    switch (base) {
        case XdgBase::Config:
            return ".config";
        case XdgBase::Data:
            return ".local/share";
        case XdgBase::State:
            return ".local/state";
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return ".config";
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a NUL-terminated name, which a string_view need not be.
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

std::string_view XdgVariable(XdgBase base) {
    switch (base) {
        case XdgBase::Config:
            return "XDG_CONFIG_HOME";
        case XdgBase::Data:
            return "XDG_DATA_HOME";
        case XdgBase::State:
            return "XDG_STATE_HOME";
    }
    // Reached only for a value outside the enumerators.
    return "XDG_CONFIG_HOME";
}

std::filesystem::path XdgBaseFolder(const EnvironmentLookup& environment, XdgBase base) {
    if (auto folder = AbsoluteValue(environment, XdgVariable(base)); !folder.empty()) return folder;
    const std::filesystem::path home = AbsoluteValue(environment, "HOME");
    if (home.empty()) return {};
    // With HOME=/home/user and XDG_DATA_HOME unset, Data gives /home/user/.local/share.
    return home / DefaultBelowHome(base);
}

std::string FolderVariableProblem(const EnvironmentLookup& environment, std::string_view name) {
    const std::optional<std::string> value = environment(name);
    if (!value) return std::string(name) + " is not set";
    if (value->empty()) return std::string(name) + " is empty";
    // An empty result means the variable is usable.
    if (std::filesystem::path(*value).is_absolute()) return "";
    return std::string(name) + " \"" + *value + "\" is not an absolute path";
}

}  // namespace bw
