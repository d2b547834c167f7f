// Stand-in used only while the settings dialog is not part of the build.
#include <cstdio>

#include "settings/settings_dialog.h"

namespace bw {
int RunSettingsDialog(const std::filesystem::path&, GameSettings&) {
    std::fprintf(stderr, "brasswood: this build has no settings dialog\n");
    return 1;
}
}  // namespace bw
