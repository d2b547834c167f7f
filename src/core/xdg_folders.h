#pragma once
// The XDG base folders, one rule for every file the game keeps for the player (settings,
// records, draw history): $XDG_CONFIG_HOME, $XDG_DATA_HOME or $XDG_STATE_HOME when it holds an
// absolute path, else its default below $HOME when HOME holds one. A relative value is ignored
// in both (the XDG base directory rules), and an empty one is as if unset.
// The environment comes in as a lookup so the rule is testable without touching the real one.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace bw {

// The value of an environment variable, nullopt when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment (getenv).
EnvironmentLookup ProcessEnvironment();

enum class XdgBase {
    Config,  // XDG_CONFIG_HOME, default ~/.config
    Data,    // XDG_DATA_HOME, default ~/.local/share
    State,   // XDG_STATE_HOME, default ~/.local/state
};

// "XDG_CONFIG_HOME", "XDG_DATA_HOME" or "XDG_STATE_HOME".
std::string_view XdgVariable(XdgBase base);

// The base folder (without the game's own folder below it); empty when neither the variable
// nor HOME holds an absolute path.
std::filesystem::path XdgBaseFolder(const EnvironmentLookup& environment, XdgBase base);

// Why a variable names no folder, in words for the player: "HOME is not set", "HOME is empty",
// "HOME \"me\" is not an absolute path"; empty when it holds an absolute path.
std::string FolderVariableProblem(const EnvironmentLookup& environment, std::string_view name);

}  // namespace bw
