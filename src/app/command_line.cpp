/*
 * Turns the argument list into a CommandLine in one pass. Each argument is matched in turn against
 * help, version, -cfg, --window, --gl and the two monitor-number switches; --gl and the number
 * switches may take the following argument as their value. A problem becomes a warning line rather
 * than an error. Game switches are recorded as typed, so that when -cfg is also given one warning
 * can name them all, and their effects are undone after the loop. KeepDisplayOnAMonitor holds a
 * display index to a monitor count, and HelpText and VersionText build the fixed outputs.
 */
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
constexpr std::string_view kBackboxSwitch = "--backbox";
constexpr std::string_view kGlSwitch = "--gl";

// "-cfg" in any case.
bool IsSettingsSwitch(std::string_view argument) {
    // The argument is compared as a lowercased copy, so "-CFG" and "-Cfg" match too.
    std::string lower(argument);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "-cfg";
}

// A whole number from 0 up, nothing else around it.
bool ParseDisplayIndex(std::string_view text, int& index) {
    // The leading-digit check turns away the empty string and "-1", which from_chars would
    // otherwise read as a negative number.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return false;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text such as "2x", or a number too large for an int, fails the whole argument
    // rather than giving part of a number.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    index = value;
    return true;
}

// The switch that takes a monitor number ("--display", "--backbox"), alone or with "=N"; empty
// for any other argument.
std::string_view NumberedSwitch(std::string_view argument) {
    // Matches "--display" alone or followed by "=…"; "--displayX" is not this switch and falls
    // through to the unknown-switch warning.
    for (const std::string_view name : {kDisplaySwitch, kBackboxSwitch})
        if (argument == name || (argument.starts_with(name) && argument.size() > name.size() &&
                                 argument[name.size()] == '='))
            return name;
    return {};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    std::vector<std::string> gameSwitches;  // as given, for the dialog's message
    // A switch that takes the next argument as its value advances i itself, so that value is not
    // read again as a switch.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help") {
            result.help = true;
        } else if (argument == "--version") {
            result.version = true;
        } else if (IsSettingsSwitch(argument)) {
            result.settingsDialog = true;
        } else if (argument == "--window") {
            result.window = true;
            gameSwitches.emplace_back(argument);
        } else if (argument == kGlSwitch || argument.starts_with("--gl=")) {
            std::string_view value;
            // For "--gl=es" the value is what follows '='; "--gl=" leaves it empty and so gives
            // the needs-es-or-core warning.
            if (argument != kGlSwitch)
                value = argument.substr(kGlSwitch.size() + 1);
            else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-"))
                value = arguments[++i];
            if (value == "es") {
                result.gl = GlApiChoice::Es;
            } else if (value == "core") {
                result.gl = GlApiChoice::DesktopCore;
            } else {
                // Any other value, or none, keeps the default order and adds a warning; for
                // example "--gl vulkan" warns about "vulkan".
                result.gl = GlApiChoice::Either;
                result.warnings.push_back(
                    (value.empty() ? std::string("--gl needs es or core")
                                   : "--gl wants es or core, not \"" + std::string(value) + "\"") +
                    "; desktop OpenGL is tried first, then OpenGL ES");
            }
        } else if (const std::string_view name = NumberedSwitch(argument); !name.empty()) {
            std::string_view number;
            bool hasNumber = true;
            if (argument == name) {
                // A following switch is not taken as the number, so it still counts.
                hasNumber = i + 1 < arguments.size() && !arguments[i + 1].starts_with("--") &&
                            !IsSettingsSwitch(arguments[i + 1]);
                if (hasNumber) number = arguments[++i];
            } else {
                number = argument.substr(name.size() + 1);
            }
            // Recorded as typed, with a separate number joined on, for example "--backbox 1", for
            // the -cfg message.
            gameSwitches.push_back(argument == name && hasNumber
                                       ? std::string(argument) + " " + std::string(number)
                                       : std::string(argument));
            int index = 0;
            const bool read = hasNumber && ParseDisplayIndex(number, index);
            const bool display = name == kDisplaySwitch;
            if (display) {
                // A bad --display sets -1, the default monitor, even over an earlier good value; a
                // bad --backbox keeps whatever was set before.
                result.display = read ? index : -1;
            } else if (read) {
                result.backbox = index;
            }
            const std::string instead =
                display ? "using the default monitor" : "no backbox from the command line";
            if (!read)
                result.warnings.push_back(
                    hasNumber ? std::string(name) + " wants a monitor number from 0 up, not \"" +
                                    std::string(number) + "\"; " + instead
                              : std::string(name) + " needs a monitor number (0 is the first); " +
                                    instead);
        } else {
            result.warnings.push_back("unknown switch \"" + std::string(argument) +
                                      "\" ignored (see brasswood --help)");
        }
    }
    // -cfg alone, with no game switches, keeps every warning.
    if (result.settingsDialog && !gameSwitches.empty()) {
        // The dialog opens on the settings file's own values; the game's switches are no part
        // of it (and the number warnings above are moot).
        std::erase_if(result.warnings, [](const std::string& w) {
            // Every number warning starts with its switch's name; --gl warnings and unknown-switch
            // warnings do not, and they stay.
            return w.starts_with(kDisplaySwitch) || w.starts_with(kBackboxSwitch);
        });
        std::string named;
        // Joins the switch names into one phrase, for example "--window, --display 1 and --backbox
        // 2".
        for (std::size_t i = 0; i < gameSwitches.size(); ++i)
            named += (i == 0                         ? ""
                      : i + 1 == gameSwitches.size() ? " and "
                                                     : ", ") +
                     gameSwitches[i];
        result.warnings.push_back(named + (gameSwitches.size() == 1 ? " does" : " do") +
                                  " not apply to the settings dialog (-cfg); ignored");
        // The game fields go back to their defaults so that nothing from the game's switches
        // reaches the dialog.
        result.window = false;
        result.display = -1;
        result.backbox.reset();
    }
    return result;
}

std::optional<std::string> KeepDisplayOnAMonitor(int& display, int monitors) {
    // Nothing changes when the count is not known or the index fits; a display of -1 also passes,
    // since it is below any count.
    if (monitors <= 0 || display < monitors) return std::nullopt;
    // Kept before display is overwritten. For example, display 3 with 2 monitors becomes 0, with
    // "this system has 2, 0 to 1".
    const std::string asked = std::to_string(display);
    display = 0;
    return "there is no monitor " + asked + " (--display " + asked + "): " +
           (monitors == 1 ? std::string("this system has one, monitor 0")
                          : "this system has " + std::to_string(monitors) + ", 0 to " +
                                std::to_string(monitors - 1)) +
           "; using monitor 0, the first";
}

std::string HelpText() {
    return "Usage: brasswood [--window] [--display N] [--backbox N] [--gl es|core]\n"
           "       brasswood -cfg [--gl es|core] | --help | --version\n"
           "\n"
           "A quick-draw arcade cabinet of wood and brass.\n"
           "\n"
           "  --window      start in a resizable window instead of full screen\n"
           "  --display N   start on the N-th monitor (0 is the first)\n"
           "  --backbox N   show the cabinet's backbox on the N-th monitor\n"
           "  --gl es       draw with OpenGL ES 3.0 (--gl core: desktop OpenGL 3.3 core);\n"
           "                by default desktop OpenGL, and OpenGL ES where it is missing\n"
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
