// The whole mix, captured by OpenAL Soft's wave-file output while a script plays the cues at
// known moments. Each fixture is a tone of its own frequency, so each cue can be found in the
// capture: where it starts, where it stops, and how often it starts again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_channel_set.h"
#include "capture_wav.h"
#include "platform/openal/al_media_platform.h"

namespace bw {
namespace {

// A channel by its number (1 to 6; others name none).
inline bw::Channel Ch(int number) {
    return static_cast<bw::Channel>(number);
}

const std::string kFixtures = BW_AUDIO_FIXTURES;
constexpr int kRate = 44100;
constexpr int kPeriod = 256;  // frames, as configured below
constexpr double kPeriodS = double(kPeriod) / kRate;
constexpr double kFrameS = 1.0 / 60.0;  // the game's frame at 60 frames a second
constexpr int kSmooth = 128;            // envelope filter: two moving averages
constexpr double kFilterDelayS = double(kSmooth - 1) / kRate;

using Clock = std::chrono::steady_clock;

// Amplitude of one frequency over time: demodulated and smoothed by two moving averages of
// kSmooth frames (nulls at multiples of 345 Hz away; delay kSmooth - 1 frames).
std::vector<float> Envelope(const std::vector<float>& x, double hz) {
    std::vector<double> re(x.size()), im(x.size());
    const double w = 2.0 * M_PI * hz / kRate;
    for (std::size_t i = 0; i < x.size(); ++i) {
        re[i] = x[i] * std::cos(w * double(i));
        im[i] = -x[i] * std::sin(w * double(i));
    }
    auto smooth = [](std::vector<double>& v) {
        std::vector<double> out(v.size());
        double sum = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            sum += v[i];
            if (i >= kSmooth) sum -= v[i - kSmooth];
            out[i] = sum / kSmooth;
        }
        v.swap(out);
    };
    for (int pass = 0; pass < 2; ++pass) {
        smooth(re);
        smooth(im);
    }
    std::vector<float> env(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) env[i] = float(2.0 * std::hypot(re[i], im[i]));
    return env;
}

// Where the tone starts (seconds), with hysteresis: it must have fallen below a quarter of the
// threshold before it counts as starting again.
std::vector<double> Onsets(const std::vector<float>& env, float threshold) {
    std::vector<double> starts;
    bool on = false;
    for (std::size_t i = 0; i < env.size(); ++i) {
        if (!on && env[i] >= threshold) {
            on = true;
            starts.push_back(double(i) / kRate - kFilterDelayS);
        } else if (on && env[i] < threshold / 4) {
            on = false;
        }
    }
    return starts;
}

// The envelope's values between two times (seconds).
std::span<const float> Between(const std::vector<float>& env, double from, double to) {
    const auto a = std::min(env.size(), static_cast<std::size_t>(std::max(0.0, from) * kRate));
    const auto b = std::max(a, std::min(env.size(), static_cast<std::size_t>(to * kRate)));
    return std::span<const float>(env).subspan(a, b - a);
}

float MaxIn(const std::vector<float>& env, double from, double to) {
    const auto part = Between(env, from, to);
    return part.empty() ? 0.0f : *std::max_element(part.begin(), part.end());
}

float MinIn(const std::vector<float>& env, double from, double to) {
    const auto part = Between(env, from, to);
    return part.empty() ? 1e9f : *std::min_element(part.begin(), part.end());
}

TEST(WaveCapture, CuesSoundWhenPlayedCutEachOtherOffRestartAndLoop) {
    const WaveCapture capture = CaptureMixToWave("bw-audio-capture", kRate, kPeriod);
    ASSERT_FALSE(capture.folder.empty());
    const std::string& wav = capture.wav;

    // The script, in seconds after the device opened; RestartIfEnded(Ch(1)) runs every frame
    // throughout.
    double tMusic = 0, tA = 0, tB = 0, tCock1 = 0, tCock2 = 0;
    double musicDuration = 6.0;
    {
        std::string whyOff;
        std::unique_ptr<AlMediaPlatform> platform = AlMediaPlatform::Open(whyOff);
        ASSERT_NE(platform, nullptr) << whyOff;
        // The file starts while the context is still being set up: anchor the script's time
        // to the device's own count of mixed sound, once.
        const Clock::time_point t0 = Clock::now();
        const double fileTimeAtT0 = platform->DeviceClockSeconds();
        ASSERT_GE(fileTimeAtT0, 0.0);
        auto ch = std::make_unique<SoundChannelSet>(std::move(platform));
        auto now = [&] {
            return fileTimeAtT0 + std::chrono::duration<double>(Clock::now() - t0).count();
        };
        ASSERT_TRUE(ch->LoadMP3(Ch(3), kFixtures + "/cock_p1.mp3"));
        ASSERT_TRUE(ch->LoadMP3(Ch(5), kFixtures + "/cock_p2.mp3"));
        ASSERT_TRUE(ch->LoadMP3(Ch(1), kFixtures + "/music.mp3"));

        struct Step {
            double at;
            std::function<void()> act;
            bool done = false;
        };
        std::vector<Step> steps = {
            {0.20,
             [&] {
                 tMusic = now();
                 ch->PlayMP3(Ch(1));
             }},
            {0.40,
             [&] {
                 ch->LoadMP3(Ch(2), kFixtures + "/cue_a.mp3");
                 tA = now();
                 ch->PlayMP3(Ch(2));
             }},
            {0.80,
             [&] {
                 ch->LoadMP3(Ch(2), kFixtures + "/cue_b.mp3");
                 tB = now();
                 ch->PlayMP3(Ch(2));
             }},
            {1.50,
             [&] {
                 tCock1 = now();
                 ch->RewindMP3(Ch(3));
                 ch->PlayMP3(Ch(3));
             }},
            {1.70,
             [&] {
                 tCock2 = now();
                 ch->RewindMP3(Ch(3));
                 ch->PlayMP3(Ch(3));
             }},
        };
        const double end = 0.2 + musicDuration + 0.6;
        for (int frame = 0;; ++frame) {
            const double t = frame * kFrameS;
            if (now() > end) break;
            // Paces the game's frames in real time: the capture is compared with when each
            // step ran.
            std::this_thread::sleep_until(
                t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t)));
            for (Step& s : steps) {
                if (!s.done && now() >= s.at) {
                    s.act();
                    s.done = true;
                }
            }
            ch->RestartIfEnded(Ch(1));
        }
        ch->StopMP3(Ch(1));
        for (int c = 1; c <= 6; ++c) ch->Release(Ch(c));
    }  // closing the device finishes the file

    std::string problem;
    const std::vector<float> mix = ReadCaptureWav(wav, kRate, problem);
    ASSERT_TRUE(problem.empty()) << problem;
    ASSERT_GT(mix.size(), size_t(6.5 * kRate));
    const double tol = kPeriodS + 0.002;

    // A cue appears at the moment it was played, within a mixing period.
    const std::vector<float> a = Envelope(mix, 700);
    const float aMax = MaxIn(a, 0, 99);
    ASSERT_GT(aMax, 0.05f);
    const std::vector<double> aStarts = Onsets(a, aMax / 2);
    ASSERT_EQ(aStarts.size(), 1u);
    EXPECT_NEAR(aStarts[0], tA, tol);

    // The second cue on channel 2 cuts the first off (it would have run on to tA + 1.0).
    const std::vector<float> b = Envelope(mix, 1100);
    const std::vector<double> bStarts = Onsets(b, MaxIn(b, 0, 99) / 2);
    ASSERT_EQ(bStarts.size(), 1u);
    EXPECT_NEAR(bStarts[0], tB, tol);
    EXPECT_GT(MinIn(a, tA + 0.02, tB - 0.01), aMax / 2) << "the first cue played until cut";
    EXPECT_LT(MaxIn(a, tB + tol + 0.01, tB + 0.45), aMax / 10) << "and then stopped";

    // Channel 3, triggered twice, starts again from its beginning (its first 0.1 s are a
    // marker tone); channel 5 stays silent.
    const std::vector<float> mark = Envelope(mix, 2900);
    const std::vector<double> markStarts = Onsets(mark, MaxIn(mark, 0, 99) / 2);
    ASSERT_EQ(markStarts.size(), 2u);
    EXPECT_NEAR(markStarts[0], tCock1, tol);
    EXPECT_NEAR(markStarts[1], tCock2, tol);
    const std::vector<float> body = Envelope(mix, 2300);
    const float bodyMax = MaxIn(body, 0, 99);
    EXPECT_LT(MaxIn(body, tCock2 + tol + 0.01, tCock2 + 0.09), bodyMax / 10);
    EXPECT_GT(MinIn(body, tCock2 + 0.1 + tol + 0.01, tCock2 + 0.39), bodyMax / 2);
    EXPECT_LT(MaxIn(Envelope(mix, 4100), 0, 99), 0.01f);

    // The music (its first 0.25 s are a marker tone) starts again within one frame of its end.
    const std::vector<float> musicMark = Envelope(mix, 1700);
    const std::vector<double> loops = Onsets(musicMark, MaxIn(musicMark, 0, 99) / 2);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_NEAR(loops[0], tMusic, tol);
    const double gap = loops[1] - (loops[0] + musicDuration);
    EXPECT_GE(gap, -tol);
    EXPECT_LE(gap, kFrameS + tol) << "restart gap " << gap * 1000 << " ms";
    const std::vector<float> musicBody = Envelope(mix, 300);
    EXPECT_GT(MinIn(musicBody, loops[0] + 0.3, loops[0] + musicDuration - 0.05),
              MaxIn(musicBody, 0, 99) / 2)
        << "the streamed music plays without a gap";

    std::printf(
        "onsets (actual - played, ms): cue A %.1f, cue B %.1f, cock %.1f / %.1f, "
        "music %.1f; music restart gap %.1f ms\n",
        (aStarts[0] - tA) * 1e3, (bStarts[0] - tB) * 1e3, (markStarts[0] - tCock1) * 1e3,
        (markStarts[1] - tCock2) * 1e3, (loops[0] - tMusic) * 1e3, gap * 1e3);
    capture.Remove();
}

}  // namespace
}  // namespace bw
