// Runs the settings dialog on a program folder, as "brasswood -cfg" does:
//   settings_dialog_driver FOLDER
#include <cstdio>

#include "platform/imgui/settings_dialog_windows.h"
#include "settings/settings_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER\n", argv[0]);
        return 2;
    }
    bw::GameSettings settings = bw::loadcfg(argv[1]);
    return bw::RunSettingsDialog(argv[1], settings);
}
