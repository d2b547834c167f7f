#include "app/command_line.h"

#include <cctype>
#include <charconv>
#include <string_view>

// The build passes the project's version (see cmake/packaging.cmake).
#ifndef BW_VERSION
#error "BW_VERSION must be defined by the build"
#endif

namespace bw {
namespace {

constexpr std::string_view kDisplaySwitch = "--display";

// A whole number from 0 up, nothing else around it.
bool ParseDisplayIndex(std::string_view text, int& index) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return false;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    index = value;
    return true;
}

}  // namespace

bool IsSettingsSwitch(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        line += arguments[i];
    }
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return line == "-cfg";
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help") {
            result.help = true;
        } else if (argument == "--version") {
            result.version = true;
        } else if (argument == "--window") {
            result.window = true;
        } else if (argument == kDisplaySwitch ||
                   argument.starts_with(std::string(kDisplaySwitch) + "=")) {
            std::string_view number;
            bool hasNumber = true;
            if (argument == kDisplaySwitch) {
                // A following switch is not taken as the number, so it still counts.
                hasNumber = i + 1 < arguments.size() && !arguments[i + 1].starts_with("--");
                if (hasNumber) number = arguments[++i];
            } else {
                number = argument.substr(kDisplaySwitch.size() + 1);
            }
            if (!hasNumber || !ParseDisplayIndex(number, result.display)) {
                result.display = -1;
                result.warnings.push_back(
                    hasNumber ? "brasswood: --display wants a monitor number from 0 up, not \"" +
                                    std::string(number) + "\"; using the default monitor"
                              : "brasswood: --display needs a monitor number (0 is the first); "
                                "using the default monitor");
            }
        } else {
            result.warnings.push_back("brasswood: unknown switch \"" + std::string(argument) +
                                      "\" ignored (see brasswood --help)");
        }
    }
    return result;
}

std::string HelpText() {
    return "Usage: brasswood [--window] [--display N]\n"
           "       brasswood -cfg | --help | --version\n"
           "\n"
           "A quick-draw arcade cabinet of wood and brass.\n"
           "\n"
           "  --window      start in a resizable window instead of full screen\n"
           "  --display N   start on the N-th monitor (0 is the first)\n"
           "  -cfg          open the settings dialog instead of the game\n"
           "  --help        print this help and exit\n"
           "  --version     print the version and exit\n"
           "\n"
           "Alt+Enter switches between full screen and a window while the game runs.\n"
           "Settings: bwd.cfg beside the program when that file is writable (a portable copy);\n"
           "otherwise $XDG_CONFIG_HOME/brasswood/bwd.cfg (by default ~/.config/brasswood).\n";
}

std::string VersionText() {
    return std::string("brasswood ") + BW_VERSION;
}

}  // namespace bw
