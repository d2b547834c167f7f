// A machine whose sound device will not open: the game gets channels that play nothing, one
// line saying why, and none of the sound libraries' own noise on standard error.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "app/open_sound_channels.h"
#include "start_sound_libraries.h"

namespace bw {
namespace {

// A channel by its number (1 to 6; others name none).
inline bw::Channel Ch(int number) {
    return static_cast<bw::Channel>(number);
}

TEST(NoSoundDevice, ChannelsFailQuietlyAndSayWhySoundIsOff) {
    // A driver list that names no driver OpenAL Soft has: no device can open. (Set before the
    // first OpenAL call, which reads it once for the process.)
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    unsetenv("ALSOFT_CONF");
    unsetenv("ALSOFT_LOGFILE");
    unsetenv("ALSOFT_LOGLEVEL");
    StartSoundLibrariesAsTheGameDoes();

    std::string whyOff;
    ::testing::internal::CaptureStderr();
    std::unique_ptr<SoundChannels> channels = OpenSoundChannels(whyOff);
    const std::string noise = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(channels, nullptr);
    EXPECT_NE(whyOff.find("no sound device"), std::string::npos) << whyOff;
    EXPECT_EQ(whyOff.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(noise, "");

    // One literal: GCC 12 takes a string built with + here for an overrun (-Warray-bounds).
    const std::string file = BW_AUDIO_FIXTURES "/short.mp3";
    for (int c = 1; c <= 6; ++c) {
        EXPECT_FALSE(channels->LoadMP3(Ch(c), file));
        EXPECT_FALSE(channels->PlayMP3(Ch(c)));
        EXPECT_FALSE(channels->RewindMP3(Ch(c)));
        EXPECT_FALSE(channels->RestartIfEnded(Ch(c)));
        EXPECT_FALSE(channels->StopMP3(Ch(c)));
        EXPECT_TRUE(channels->SetAttenuation(Ch(c), -25));
        EXPECT_TRUE(channels->Release(Ch(c)));
    }
}

}  // namespace
}  // namespace bw
