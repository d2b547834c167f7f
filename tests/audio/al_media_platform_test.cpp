// The OpenAL Soft players on the null device: positions move as the device mixes, in real
// time. The tests wait for the position they want, then hold it against the device's own count
// of mixed sound, so a busy machine that runs the mixer late or in bursts moves both together
// and the bounds stay tight.
#include "platform/openal/al_media_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "app/open_sound_channels.h"
#include "core/sound_files.h"
#include "start_sound_libraries.h"

namespace bw {
namespace {

// A channel by its number (1 to 6; others name none).
inline bw::Channel Ch(int number) {
    return static_cast<bw::Channel>(number);
}

const std::string kFixtures = BW_AUDIO_FIXTURES;

class AlMediaPlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        StartSoundLibrariesAsTheGameDoes();  // the game's mixing period, as the start-up sets it
    }
    void SetUp() override {
        std::string why;
        platform = AlMediaPlatform::Open(why);
        ASSERT_NE(platform, nullptr) << why;
    }
    std::unique_ptr<AlMediaPlatform> platform;
};

double Pos(MediaPosition& p) {
    double s = -1;
    EXPECT_TRUE(p.CurrentPosition(s));
    return s;
}

using WallClock = std::chrono::steady_clock;
// The bound of every wait below: far beyond what the slowest machine needs, so reaching it
// means the player (or the device) is stuck.
constexpr auto kPatience = std::chrono::seconds(10);

double SecondsSince(WallClock::time_point t) {
    return std::chrono::duration<double>(WallClock::now() - t).count();
}

// Seconds of sound the device has mixed since it opened.
double Mixed(const AlMediaPlatform& platform) {
    const double s = platform.DeviceClockSeconds();
    EXPECT_GE(s, 0.0) << "the device reports no clock";
    return s;
}

// A position read between two reads of the device's clock: it was read when the device had
// mixed between `before` and `after` seconds.
struct Reading {
    double before = 0, position = -1, after = 0;
};

Reading Read(const AlMediaPlatform& platform, MediaPosition& p) {
    Reading r;
    r.before = Mixed(platform);
    r.position = Pos(p);
    r.after = Mixed(platform);
    return r;
}

// Reads the position until `reached` holds for it, for at most kPatience; a failure names the
// last position seen.
template <class Reached>
Reading WaitForPosition(const AlMediaPlatform& platform, MediaPosition& p, const char* what,
                        Reached reached) {
    const auto start = WallClock::now();
    Reading r = Read(platform, p);
    while (!reached(r.position) && WallClock::now() - start < kPatience) {
        // A poll's pause, well under the device's 5.8 ms mixing period.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        r = Read(platform, p);
    }
    EXPECT_TRUE(reached(r.position)) << what << ": the position was still " << r.position
                                     << " s after " << SecondsSince(start) << " s";
    return r;
}

// Waits until the device has mixed `seconds` more sound (for at most kPatience). A check that
// a player does not move while the device mixes needs the mixer to have run: on a busy machine
// a sleep of the same length may pass with the mixer hardly running.
void LetTheDeviceMix(const AlMediaPlatform& platform, double seconds) {
    const auto start = WallClock::now();
    const double from = Mixed(platform);
    double now = from;
    while ((now = Mixed(platform)) - from < seconds) {
        if (WallClock::now() - start > kPatience) {
            ADD_FAILURE() << "the device mixed " << now - from << " s of sound in "
                          << SecondsSince(start) << " s";
            return;
        }
        // A poll's pause, well under the device's 5.8 ms mixing period.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A running player is where it started plus the sound the device has mixed since (at most its
// duration), within `tol`: the reading's clock reads bound it from both sides, whatever the
// wait took. mixedBeforeStart and mixedAfterStart are the device's clock read just before and
// just after the call that started it from `start`.
void ExpectPlayedAlong(const Reading& r, double start, double mixedBeforeStart,
                       double mixedAfterStart, double duration, double tol) {
    const double latest = std::min(duration, start + (r.after - mixedBeforeStart));
    const double earliest = std::min(duration, start + (r.before - mixedAfterStart));
    EXPECT_LE(r.position, latest + tol) << "ahead of the sound the device mixed";
    EXPECT_GE(r.position, earliest - tol) << "behind the sound the device mixed";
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
    ASSERT_TRUE(graph->Open(kFixtures + "/" + c.file));
    MediaPosition& pos = *graph->Position();
    double duration = 0;
    ASSERT_TRUE(pos.Duration(duration));
    EXPECT_NEAR(duration, c.duration, 0.002);
    EXPECT_EQ(Pos(pos), 0.0);

    // A position is read within a mixing period of the sound the device mixed (and a little
    // for rounding to whole frames).
    const AlDeviceFacts facts = platform->DeviceFacts();
    ASSERT_GT(facts.frequency, 0);
    const double tol = static_cast<double>(facts.periodFrames) / facts.frequency + 0.002;

    // Runs from its start at the device's pace. (Not against the wall clock: a mixer that ran
    // late catches up in a burst, and a player started meanwhile plays along with it.)
    const double mixedBeforeRun = Mixed(*platform);
    ASSERT_TRUE(graph->Run());
    const double mixedAfterRun = Mixed(*platform);
    const Reading running =
        WaitForPosition(*platform, pos, "running", [](double s) { return s >= 0.1; });
    ExpectPlayedAlong(running, 0.0, mixedBeforeRun, mixedAfterRun, duration, tol);

    ASSERT_TRUE(graph->Stop());
    const double stopped = Pos(pos);
    EXPECT_GE(stopped, running.position);
    LetTheDeviceMix(*platform, 0.06);
    EXPECT_EQ(Pos(pos), stopped) << "a stopped player keeps its position";

    ASSERT_TRUE(pos.Seek(0.0));
    EXPECT_EQ(Pos(pos), 0.0);
    LetTheDeviceMix(*platform, 0.04);
    EXPECT_EQ(Pos(pos), 0.0) << "seeking does not start it";

    // Play through the end: it counts as running, with the position at the duration, and the
    // last 0.1 s takes as long as the device needs to mix it.
    ASSERT_TRUE(pos.Seek(duration - 0.1));
    const double mixedBeforeEnd = Mixed(*platform);
    ASSERT_TRUE(graph->Run());
    const Reading ended = WaitForPosition(*platform, pos, "playing through the end",
                                          [&](double s) { return s == duration; });
    EXPECT_GE(ended.after - mixedBeforeEnd, 0.1 - tol) << "reached the end early";
    LetTheDeviceMix(*platform, 0.06);
    EXPECT_EQ(Pos(pos), duration);

    // Seeking back while running plays it again.
    const double mixedBeforeSeek = Mixed(*platform);
    ASSERT_TRUE(pos.Seek(0.0));
    const double mixedAfterSeek = Mixed(*platform);
    const Reading again =
        WaitForPosition(*platform, pos, "running again", [](double s) { return s >= 0.05; });
    ExpectPlayedAlong(again, 0.0, mixedBeforeSeek, mixedAfterSeek, duration, tol);

    // A seek while playing jumps at once.
    const double mixedBeforeJump = Mixed(*platform);
    ASSERT_TRUE(pos.Seek(duration / 2));
    const double mixedAfterJump = Mixed(*platform);
    const Reading jumped = Read(*platform, pos);
    EXPECT_GE(jumped.position, duration / 2 - 0.001);
    ExpectPlayedAlong(jumped, duration / 2, mixedBeforeJump, mixedAfterJump, duration, tol);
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
    ASSERT_TRUE(graph->Open(kFixtures + "/short.mp3"));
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
        EXPECT_EQ(audio.SetVolume(c.value), c.volumeOk) << c.value;
        EXPECT_EQ(audio.SetPan(c.value), c.balanceOk) << c.value;
    }
    EXPECT_TRUE(pos.SetRate(1.0));
    EXPECT_TRUE(pos.SetRate(1.5));
    EXPECT_FALSE(pos.SetRate(0.0));
    EXPECT_FALSE(pos.SetRate(-1.0));
}

TEST_F(AlMediaPlatformTest, AFileThatCannotBeBuiltLeavesAnEmptyPlayer) {
    for (const char* file : {"/no such file.mp3", "/not_mp3.mp3"}) {
        std::unique_ptr<MediaGraph> graph = platform->CreateGraph();
        EXPECT_FALSE(graph->Open(kFixtures + file)) << file;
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
    StartSoundLibrariesAsTheGameDoes();
    std::string whyOff = "stale";
    std::unique_ptr<SoundChannels> channels = OpenSoundChannels(whyOff);
    ASSERT_EQ(whyOff, "");
    EXPECT_TRUE(channels->LoadMP3(Ch(2), kFixtures + "/short.mp3"));
    EXPECT_TRUE(channels->PlayMP3(Ch(2)));
    EXPECT_TRUE(channels->RestartIfEnded(Ch(2)));
    EXPECT_FALSE(channels->LoadMP3(Ch(4), kFixtures + "/missing/shot.mp3"));
    EXPECT_FALSE(channels->RewindMP3(Ch(4)));
    EXPECT_TRUE(channels->PlayMP3(Ch(4)));
    EXPECT_FALSE(channels->StopMP3(Ch(1)));
    EXPECT_TRUE(channels->SetAttenuation(Ch(1), -25));
    for (int c = 1; c <= 6; ++c) EXPECT_TRUE(channels->Release(Ch(c))) << c;
}

// A channel's length is its file's decoded length (the captions stay that long); a channel
// whose file did not open has none.
TEST(OpenSoundChannels, AChannelsLengthIsItsFilesDecodedLength) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    StartSoundLibrariesAsTheGameDoes();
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

// The cues below the program folder's "sound fx" are decoded when the sound opens: once their
// files are gone, they still load whole and play. A file too long to keep whole is read when
// played, as the music is.
TEST(OpenSoundChannels, CuesPlayFromMemoryAfterTheirFilesAreGone) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    StartSoundLibrariesAsTheGameDoes();
    namespace fs = std::filesystem;
    char folderTemplate[] = "/tmp/bw-kept-cues-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const struct {
        const char* fixture;
        const char* cue;  // below "sound fx"
        std::int64_t us;  // decoded length; 0: not kept
    } cases[] = {{"cue_a.mp3", "intro.mp3", 1'000'000},
                 {"short.mp3", "fast/fast1.mp3", 300'000},
                 {"stream.mp3", "long.mp3", 0}};
    for (const auto& c : cases) {
        const fs::path cue = SoundFxPath(folder, c.cue);
        fs::create_directories(cue.parent_path());
        fs::copy_file(kFixtures + "/" + c.fixture, cue);
    }
    std::string whyOff = "stale";
    SoundDeviceReport report;
    std::unique_ptr<SoundChannels> channels = OpenSoundChannels(folder, whyOff, report);
    ASSERT_EQ(whyOff, "");
    fs::remove_all(folder);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.cue);
        const bool kept = c.us > 0;
        EXPECT_EQ(channels->LoadMP3(Ch(2), SoundFxPath(folder, c.cue)), kept);
        std::int64_t us = 0;
        EXPECT_EQ(channels->LengthUs(Ch(2), us), kept);
        if (kept) {
            EXPECT_NEAR(static_cast<double>(us), static_cast<double>(c.us), 2'000.0);
        }
        EXPECT_EQ(channels->RewindMP3(Ch(2)), kept);
        EXPECT_TRUE(channels->PlayMP3(Ch(2)));
    }
    // 1.3 s of 16-bit mono.
    EXPECT_NEAR(static_cast<double>(report.cueBytes), 1.3 * 44100 * 2, 1'000.0);
}

}  // namespace
}  // namespace bw
