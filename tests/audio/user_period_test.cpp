// A user whose own configuration sets a mixing period gets that period, not the game's short
// one. One process: OpenAL Soft reads its configuration once.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/openal/al_media_platform.h"
#include "start_sound_libraries.h"

namespace bw {
namespace {

TEST(UserPeriod, ThePeriodSizeInTheUsersAlsoftrcWins) {
    char dirTemplate[] = "/tmp/bw-user-period-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string home = dirTemplate;
    const std::string rc = home + "/.alsoftrc";
    {
        std::ofstream out(rc);
        out << "[general]\nperiod_size = 1024\n";
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    unsetenv("ALSOFT_CONF");
    StartSoundLibrariesAsTheGameDoes();

    std::string whyOff;
    std::unique_ptr<AlMediaPlatform> platform = AlMediaPlatform::Open(whyOff);
    ASSERT_NE(platform, nullptr) << whyOff;
    // Reported through the device's refresh rate in whole hertz: 44100 / 43 = 1026.
    EXPECT_NEAR(platform->DeviceFacts().periodFrames, 1024, 3);
    platform.reset();
    std::remove(rc.c_str());
    rmdir(home.c_str());
}

}  // namespace
}  // namespace bw
