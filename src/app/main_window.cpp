/*
 * Makes the main window and its graphics device ahead of the game, both hidden.
 * OpenMainWindowHidden first replaces unusable resolution settings. It then derives the window
 * options and the device parameters from the same ResWidth, ResHeight and AntiAlias, so the client
 * size and the device agree. SettingsFileNamed chooses which file the replacement messages name.
 */
#include "app/main_window.h"

#include <string>

#include "app/say.h"
#include "core/device_params.h"
#include "settings/settings_file.h"
#include "settings/usable_settings.h"

namespace bw {

std::filesystem::path SettingsFileNamed(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& settingsFile) {
    // An empty path means no settings file was read at start, so messages name the default file
    // name in the program folder.
    return settingsFile.empty() ? programFolder / kSettingsFileName : settingsFile;
}

void ReplaceUnusableSizesAndSay(GameSettings& settings, const std::filesystem::path& settingsFile) {
    for (const std::string& message : ReplaceUnusableSizes(settings, settingsFile)) Say(message);
}

WindowOptions MainWindowOptions(const GameSettings& settings, bool windowed, int display) {
    // Out of full screen the window shows the back buffer at its own size.
    const DeviceParams size =
        MakeDeviceParams(settings.ResWidth, settings.ResHeight, settings.AntiAlias);
    return WindowOptions{.caption = "Brasswood",
                         .clientWidth = size.width,
                         .clientHeight = size.height,
                         .openGl = true,
                         .fullScreen = !windowed,
                         .resizable = true,
                         .display = display};
}

MainWindowAhead OpenMainWindowHidden(WindowSystem& windows, GameSettings& settings,
                                     const std::filesystem::path& settingsFile, bool windowed,
                                     int display) {
    // Must come before both calls below, since the window's and the device's sizes are taken from
    // these settings.
    ReplaceUnusableSizesAndSay(settings, settingsFile);
    MainWindowAhead ahead;
    ahead.window = windows.OpenWindow(MainWindowOptions(settings, windowed, display));
    ahead.device = windows.CreateDevice(
        *ahead.window, MakeDeviceParams(settings.ResWidth, settings.ResHeight, settings.AntiAlias));
    return ahead;
}

}  // namespace bw
