#pragma once
// The sound libraries' settings made and set in the environment, as the game's start-up does
// before any thread starts (main.cpp). Call before the first OpenAL call.
#include <stdlib.h>

#include "platform/openal/sound_library_setup.h"

namespace bw {

inline void StartSoundLibrariesAsTheGameDoes() {
    for (const EnvironmentSetting& setting : PrepareSoundLibraries())
        setenv(setting.name.c_str(), setting.value.c_str(), 1);
}

}  // namespace bw
