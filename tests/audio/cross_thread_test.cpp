// The frame thread's plays and the streaming thread's refills of the music share one device, and
// OpenAL keeps one error state for it: each side's result must be its own. This program's
// alGetSourcei, which the players' library calls in place of OpenAL's (a play reads its
// source's state with it, a refill its played buffers), adds an error on one side: then a cue
// played from the test's thread fails exactly when the error was its own, however the other
// side's calls fall between. One process of its own: the stand-in call is the only one this
// program links.
#include <AL/al.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/openal/al_media_platform.h"
#include "start_sound_libraries.h"

namespace {

enum class Spoiled { None, TheTestsThread, OtherThreads };
std::atomic<Spoiled> spoiled{Spoiled::None};
std::thread::id testThread;
std::atomic<long> callsOnOtherThreads{0};  // the streaming thread's, about two a poll

}  // namespace

// OpenAL's own alGetSourcei, then, on the side being spoiled, a call that sets AL_INVALID_NAME
// (no source has the name 0).
extern "C" void AL_APIENTRY alGetSourcei(ALuint source, ALenum param, ALint* value) {
    using Real = void(AL_APIENTRY*)(ALuint, ALenum, ALint*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "alGetSourcei"));
    real(source, param, value);
    const bool onTestsThread = std::this_thread::get_id() == testThread;
    if (!onTestsThread) callsOnOtherThreads.fetch_add(1);
    const Spoiled side = spoiled.load();
    if ((side == Spoiled::TheTestsThread && onTestsThread) ||
        (side == Spoiled::OtherThreads && !onTestsThread)) {
        alSourcef(0, AL_GAIN, 1.0f);
    }
}

namespace bw {
namespace {

const std::string kFixtures = BW_AUDIO_FIXTURES;

struct SideCase {
    const char* name;
    Spoiled side;
    bool playsSucceed;
};

TEST(CrossThread, APlaysResultIsItsOwnWhileTheMusicStreams) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    StartSoundLibrariesAsTheGameDoes();
    std::string whyOff;
    std::unique_ptr<AlMediaPlatform> platform = AlMediaPlatform::Open(whyOff);
    ASSERT_NE(platform, nullptr) << whyOff;
    std::unique_ptr<MediaGraph> music = platform->CreateGraph();
    ASSERT_TRUE(music->Open(kFixtures + "/stream.mp3"));
    ASSERT_TRUE(music->Run());
    std::unique_ptr<MediaGraph> cue = platform->CreateGraph();
    ASSERT_TRUE(cue->Open(kFixtures + "/short.mp3"));
    MediaPosition& pos = *cue->Position();
    testThread = std::this_thread::get_id();

    for (const SideCase& c :
         {SideCase{"the streaming thread's errors", Spoiled::OtherThreads, true},
          SideCase{"the play's own error", Spoiled::TheTestsThread, false}}) {
        SCOPED_TRACE(c.name);
        // Some forty of the streaming thread's polls (every 20 ms), counted by its calls; at
        // most ten seconds.
        callsOnOtherThreads = 0;
        const auto start = std::chrono::steady_clock::now();
        int plays = 0, wrong = 0;
        while (callsOnOtherThreads.load() < 80 &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            ++plays;
            spoiled = c.side;
            const bool played = cue->Run();
            spoiled = Spoiled::None;
            if (played != c.playsSucceed) ++wrong;
            pos.Seek(0.0);
        }
        EXPECT_GE(callsOnOtherThreads.load(), 80) << "the streaming thread did not run";
        EXPECT_EQ(wrong, 0) << "of " << plays << " plays";
    }
    EXPECT_TRUE(cue->Stop());
    EXPECT_TRUE(music->Stop());
}

}  // namespace
}  // namespace bw
