#pragma once
// The program's SDL session: the display and the event system.
#include <filesystem>
#include <string>

namespace bw {

// Opens the display. False with a message saying what to do when there is none: with no
// display SDL would quietly fall back to an invisible off-screen window.
bool StartSdlSession(std::string& whyNot);
void EndSdlSession();

// Puts the quit event on the event queue (as SDL does for SIGTERM); from any thread.
void PostQuitEvent();

// Whether the game draws straight on the console's display (SDL's KMSDRM driver): no desktop,
// no window manager, no windows beside the game's.
bool OnBareConsole();

// The monitors the session sees (0 is the first); 0 when SDL cannot tell.
int MonitorCount();

// Starts SDL's joystick and game controller systems (platform/sdl/sdl_controllers.h). Mappings:
// SDL's own database, the SDL_GAMECONTROLLERCONFIG variable (read by SDL), and
// "gamecontrollerdb.txt" in programFolder when it exists. False with the reason when the
// systems cannot start (the game then has no controllers).
bool StartControllers(const std::filesystem::path& programFolder, std::string& whyNot);

}  // namespace bw
