// The OpenAL Soft players on the null device: positions move in real time, so these tests wait
// a little; each wait leaves a wide margin.
#include "platform/openal/al_media_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

#include "audio/open_sound_channels.h"

namespace bw {
namespace {

// A channel by its number (1 to 6; others name none).
inline bw::Channel Ch(int number) {
    return static_cast<bw::Channel>(number);
}

const std::string kFixtures = BW_AUDIO_FIXTURES;

void Wait(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class AlMediaPlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 0); }
    void SetUp() override {
        std::string why;
        platform = AlMediaPlatform::Open(why);
        ASSERT_NE(platform, nullptr) << why;
    }
    std::unique_ptr<AlMediaPlatform> platform;
};

double Pos(MediaPosition& p) {
    double s = -1;
    EXPECT_TRUE(p.GetCurrentPosition(s));
    return s;
}

struct FileCase {
    const char* file;
    double duration;  // seconds, as decoded
    bool streamed;
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }
};

class PlayerLifecycle : public AlMediaPlatformTest,
                        public ::testing::WithParamInterface<FileCase> {};

// Build, run, stop, seek, play to the end, run on at the end, seek back: for a file decoded
// whole and for one that streams.
TEST_P(PlayerLifecycle, KeepsThePositionSemanticsTheChannelsRelyOn) {
    const FileCase& c = GetParam();
    std::unique_ptr<MediaGraph> graph = platform->CreateGraph();
    ASSERT_TRUE(graph->RenderFile(kFixtures + "/" + c.file));
    MediaPosition& pos = *graph->Position();
    double duration = 0;
    ASSERT_TRUE(pos.GetDuration(duration));
    EXPECT_NEAR(duration, c.duration, 0.002);
    EXPECT_EQ(Pos(pos), 0.0);

    ASSERT_TRUE(graph->Run());
    Wait(120);
    const double running = Pos(pos);
    EXPECT_GT(running, 0.05);
    EXPECT_LT(running, 0.25);

    ASSERT_TRUE(graph->Stop());
    const double stopped = Pos(pos);
    Wait(60);
    EXPECT_EQ(Pos(pos), stopped) << "a stopped player keeps its position";

    ASSERT_TRUE(pos.PutCurrentPosition(0.0));
    EXPECT_EQ(Pos(pos), 0.0);
    Wait(40);
    EXPECT_EQ(Pos(pos), 0.0) << "seeking does not start it";

    // Play through the end: it counts as running, with the position at the duration.
    ASSERT_TRUE(pos.PutCurrentPosition(duration - 0.1));
    ASSERT_TRUE(graph->Run());
    Wait(300);
    EXPECT_EQ(Pos(pos), duration);
    Wait(60);
    EXPECT_EQ(Pos(pos), duration);

    // Seeking back while running plays it again.
    ASSERT_TRUE(pos.PutCurrentPosition(0.0));
    Wait(80);
    const double again = Pos(pos);
    EXPECT_GT(again, 0.02);
    EXPECT_LT(again, 0.2);

    // A seek while playing jumps at once.
    ASSERT_TRUE(pos.PutCurrentPosition(duration / 2));
    const double jumped = Pos(pos);
    EXPECT_GE(jumped, duration / 2 - 0.001);
    EXPECT_LT(jumped, duration / 2 + 0.03);
    ASSERT_TRUE(graph->Stop());
}

INSTANTIATE_TEST_SUITE_P(Files, PlayerLifecycle,
                         // music.mp3 is 32 kHz and small enough to be decoded whole.
                         ::testing::Values(FileCase{"short.mp3", 0.3, false},
                                           FileCase{"music.mp3", 6.0, false},
                                           FileCase{"stream.mp3", 12.0, true}),
                         [](const auto& p) {
                             const std::string file = p.param.file;
                             return file.substr(0, file.find('.')) +
                                    (p.param.streamed ? "Streamed" : "Whole");
                         });

TEST_F(AlMediaPlatformTest, TheMusicStreamsAndTheCuesAreDecodedWhole) {
    // The choice follows the decoded size: 12 s of stereo at 44.1 kHz (the streamed fixture)
    // streams, 1 s of mono does not.
    EXPECT_GT(12.0 * 44100 * 2, kWholeDecodeMaxSamples);
    EXPECT_LT(1.1 * 44100 * 1, kWholeDecodeMaxSamples);
}

TEST_F(AlMediaPlatformTest, VolumeBalanceAndRateAcceptOnlyTheirRanges) {
    std::unique_ptr<MediaGraph> graph = platform->CreateGraph();
    ASSERT_TRUE(graph->RenderFile(kFixtures + "/short.mp3"));
    MediaAudio& audio = *graph->Audio();
    MediaPosition& pos = *graph->Position();
    struct Case {
        long value;
        bool volumeOk;
        bool balanceOk;
    };
    for (const Case& c : {Case{0, true, true}, Case{-1250, true, true}, Case{-10000, true, true},
                          Case{-10001, false, false}, Case{1, false, true},
                          Case{10000, false, true}, Case{10001, false, false}}) {
        EXPECT_EQ(audio.PutVolume(c.value), c.volumeOk) << c.value;
        EXPECT_EQ(audio.PutBalance(c.value), c.balanceOk) << c.value;
    }
    EXPECT_TRUE(pos.PutRate(1.0));
    EXPECT_TRUE(pos.PutRate(1.5));
    EXPECT_FALSE(pos.PutRate(0.0));
    EXPECT_FALSE(pos.PutRate(-1.0));
}

TEST_F(AlMediaPlatformTest, AFileThatCannotBeBuiltLeavesAnEmptyPlayer) {
    for (const char* file : {"/no such file.mp3", "/not_mp3.mp3"}) {
        std::unique_ptr<MediaGraph> graph = platform->CreateGraph();
        EXPECT_FALSE(graph->RenderFile(kFixtures + file)) << file;
        EXPECT_EQ(graph->Audio(), nullptr);
        EXPECT_EQ(graph->Position(), nullptr);
        EXPECT_TRUE(graph->Run()) << "running an empty player plays nothing and succeeds";
        EXPECT_TRUE(graph->Stop());
    }
}

TEST_F(AlMediaPlatformTest, ReportsAShortMixingPeriod) {
    const AlDeviceFacts facts = platform->DeviceFacts();
    EXPECT_EQ(facts.periodFrames, kPeriodFrames);
    EXPECT_GT(facts.latencyMs, 0.0);
    EXPECT_LE(facts.latencyMs, 15.0);
}

TEST(OpenSoundChannels, ChannelsOnTheDeviceFollowTheGameSemantics) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string whyOff = "stale";
    std::unique_ptr<SoundChannels> channels = OpenSoundChannels(whyOff);
    ASSERT_EQ(whyOff, "");
    EXPECT_TRUE(channels->LoadMP3(Ch(2), kFixtures + "/short.mp3"));
    EXPECT_TRUE(channels->PlayMP3(Ch(2)));
    EXPECT_TRUE(channels->LoopMP3(Ch(2)));
    EXPECT_FALSE(channels->LoadMP3(Ch(4), kFixtures + "/missing/shot.mp3"));
    EXPECT_FALSE(channels->RewindMP3(Ch(4)));
    EXPECT_TRUE(channels->PlayMP3(Ch(4)));
    EXPECT_FALSE(channels->StopMP3(Ch(1)));
    EXPECT_TRUE(channels->SetPlayBackVolume(Ch(1), -25));
    for (int c = 1; c <= 6; ++c) EXPECT_TRUE(channels->TerminateEngine(Ch(c))) << c;
}

// A channel's length is its file's decoded length (the captions stay that long); a channel
// whose file did not open has none.
TEST(OpenSoundChannels, AChannelsLengthIsItsFilesDecodedLength) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string whyOff = "stale";
    std::unique_ptr<SoundChannels> channels = OpenSoundChannels(whyOff);
    ASSERT_EQ(whyOff, "");
    const struct {
        const char* file;
        std::int64_t us;
    } cases[] = {{"cue_a.mp3", 1'000'000},
                 {"short.mp3", 300'000},
                 {"music.mp3", 6'000'000},
                 {"stream.mp3", 12'000'000}};  // music.mp3 at 32 kHz, stream.mp3 streamed
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(channels->LoadMP3(Ch(2), kFixtures + "/" + c.file));
        std::int64_t us = 0;
        ASSERT_TRUE(channels->LengthUs(Ch(2), us));
        EXPECT_NEAR(static_cast<double>(us), static_cast<double>(c.us), 2'000.0);
    }
    std::int64_t us = 12345;
    EXPECT_FALSE(channels->LoadMP3(Ch(2), kFixtures + "/missing/intro.mp3"));
    EXPECT_FALSE(channels->LengthUs(Ch(2), us));
    EXPECT_FALSE(channels->LengthUs(Ch(3), us)) << "an empty channel";
    EXPECT_EQ(us, 12345);
}

}  // namespace
}  // namespace bw
