#pragma once
// The main window "Brasswood" and its device: full screen, or a window of the back buffer's
// size. Bringing up the graphics driver is the longest step of the start-up, so the program
// makes them hidden, ahead, while the sound opens and the scene is read.
#include <filesystem>
#include <memory>

#include "core/device.h"
#include "core/window.h"
#include "settings/game_settings.h"

namespace bw {

// The main window, hidden, and its device, made ahead of the game.
struct MainWindowAhead {
    std::unique_ptr<Window> window;
    std::unique_ptr<Device> device;
};

// The settings file messages name: the one read at start, else the program folder's.
std::filesystem::path SettingsFileNamed(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& settingsFile);

// Replaces sizes no device can use, saying so on standard error (naming settingsFile); then
// the window and device below may rely on them.
void ReplaceUnusableSizesAndSay(GameSettings& settings, const std::filesystem::path& settingsFile);

// The window's options for usable settings.
WindowOptions MainWindowOptions(const GameSettings& settings, bool windowed, int display);

// Replaces unusable sizes, then makes the main window, hidden, and its device. Throws what the
// window system throws for a device that cannot be made.
MainWindowAhead OpenMainWindowHidden(WindowSystem& windows, GameSettings& settings,
                                     const std::filesystem::path& settingsFile, bool windowed,
                                     int display);

}  // namespace bw
