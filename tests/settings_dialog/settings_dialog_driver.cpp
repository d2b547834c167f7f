// Runs the settings dialog on a program folder (its bwd.cfg and options.ini), as
// "brasswood -cfg" does:
//   settings_dialog_driver FOLDER
#include <cstdio>
#include <string>

#include "platform/imgui/settings_dialog_windows.h"
#include "platform/sdl/sdl_session.h"
#include "platform/sdl/test_pads.h"
#include "settings/options_file.h"
#include "settings/settings_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER\n", argv[0]);
        return 2;
    }
    // The settings are read from the folder given on the command line, and the same folder is
    // later passed to RunSettingsDialog.
    bw::GameSettings settings = bw::ReadProgramFolderSettings(argv[1]);
    std::string whyNot;
    // If controllers fail to start, only the reason is printed; the dialog still runs.
    if (!bw::StartControllers(argv[1], whyNot))
        std::fprintf(stderr, "controllers are off: %s\n", whyNot.c_str());
    bw::StartTestPadsFromEnvironment();
    const std::filesystem::path optionsFile = std::filesystem::path(argv[1]) / "options.ini";
    // Messages from loading options.ini go to stderr without stopping the run. The same path is
    // handed to the dialog as the file it saves options into.
    const bw::LoadedOptions options = bw::LoadOptions(optionsFile);
    for (const std::string& message : options.messages)
        std::fprintf(stderr, "%s\n", message.c_str());
    // The dialog's return value becomes the program's exit status.
    return bw::RunSettingsDialog(argv[1], settings, options.options, optionsFile);
}
