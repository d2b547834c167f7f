// A streamed file, captured by OpenAL Soft's wave output while a script loads, runs, stops,
// seeks and loops it. Each second of the fixture is a tone of its own, so every 10 ms of the
// capture says which second of the file was heard; that is compared with where the script put
// the player. Catches a stream that plays anything but the position it was last set to.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "capture_wav.h"
#include "platform/openal/al_media_platform.h"

namespace bw {
namespace {

const std::string kFixtures = BW_AUDIO_FIXTURES;
constexpr int kRate = 44100;
constexpr int kPeriod = 256;  // frames, as configured below
constexpr double kPeriodS = double(kPeriod) / kRate;
constexpr double kFrameS = 1.0 / 60.0;  // the game's frame, when the loop is checked
constexpr int kSeconds = 12;            // stream.mp3: second k is a tone of 500 + 200 k Hz
constexpr int kWindow = 441;            // 10 ms: every tone makes whole cycles in it
constexpr double kWindowS = double(kWindow) / kRate;
// Windows this close to a change of what should be heard are not judged: the change lands
// within a mixing period of the call, and the encoder smears a tone's edges.
constexpr double kMarginS = kPeriodS + 0.015;

using Clock = std::chrono::steady_clock;

double ToneHz(int second) {
    return 500.0 + 200.0 * second;
}

// Which second of the file each window of the capture holds: -1 silence, -2 unclear.
std::vector<int> HeardSeconds(const std::vector<float>& mix) {
    std::vector<int> heard(mix.size() / kWindow);
    for (std::size_t w = 0; w < heard.size(); ++w) {
        const float* x = mix.data() + w * kWindow;
        double best = 0;
        double second = 0;
        int bestK = -1;
        for (int k = 0; k < kSeconds; ++k) {
            std::complex<double> sum = 0;
            const double step = 2.0 * M_PI * ToneHz(k) / kRate;
            for (int i = 0; i < kWindow; ++i) sum += double(x[i]) * std::polar(1.0, -step * i);
            const double amplitude = 2.0 * std::abs(sum) / kWindow;
            if (amplitude > best) {
                second = best;
                best = amplitude;
                bestK = k;
            } else {
                second = std::max(second, amplitude);
            }
        }
        if (best < 0.02) {
            heard[w] = -1;
        } else if (best > 0.08 && second < 0.3 * best) {
            heard[w] = bestK;
        } else {
            heard[w] = -2;
        }
    }
    return heard;
}

// What the script asked for: from `at` (seconds of the capture) the file plays on from `from`
// seconds, or is silent when `from` is negative. Past the end of the file it is silent too.
struct Segment {
    double at;
    double from;
};

struct Expected {
    int second;    // -1 silence
    bool settled;  // false near a change, where the window is not judged
};

Expected ExpectedAt(const std::vector<Segment>& script, double t0, double t1) {
    std::size_t i = 0;
    while (i + 1 < script.size() && script[i + 1].at <= t0) ++i;
    const Segment& s = script[i];
    auto near = [&](double t) { return t > t0 - kMarginS && t < t1 + kMarginS; };
    bool settled = !near(s.at) && (i + 1 >= script.size() || !near(script[i + 1].at));
    if (s.from < 0 || t0 < s.at) return {-1, settled};
    const double pos = s.from + (t0 - s.at);
    // Each second's edge is a change too (the file's end among them).
    const double nextEdge = std::floor(pos) + 1;
    const double prevEdge = std::floor(pos);
    if (near(s.at + (nextEdge - s.from)) || (prevEdge > s.from && near(s.at + prevEdge - s.from))) {
        settled = false;
    }
    if (pos >= kSeconds) return {-1, settled};
    return {static_cast<int>(pos), settled};
}

TEST(StreamCapture, PlaysFromThePositionItWasLastSetToInEveryState) {
    const WaveCapture capture = CaptureMixToWave("bw-stream-capture", kRate, kPeriod);
    ASSERT_FALSE(capture.folder.empty());
    const std::string& wav = capture.wav;

    std::vector<Segment> script;
    std::vector<std::string> problems;
    double loopGap = -1;
    {
        std::string whyOff;
        std::unique_ptr<AlMediaPlatform> platform = AlMediaPlatform::Open(whyOff);
        ASSERT_NE(platform, nullptr) << whyOff;
        const Clock::time_point t0 = Clock::now();
        const double fileTimeAtT0 = platform->DeviceClockSeconds();
        ASSERT_GE(fileTimeAtT0, 0.0);
        auto now = [&] {
            return fileTimeAtT0 + std::chrono::duration<double>(Clock::now() - t0).count();
        };
        auto waitUntil = [&](double t) {
            const double left = t - now();
            // Paces the script in real time: the capture is compared with when each step ran.
            if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
        };

        // Built and set to its start as a channel loads it: the stream has queued its first
        // buffers and never played.
        std::unique_ptr<MediaGraph> graph = platform->CreateGraph();
        ASSERT_TRUE(graph->Open(kFixtures + "/stream.mp3"));
        MediaPosition& pos = *graph->Position();
        ASSERT_TRUE(pos.Seek(0.0));
        double duration = 0;
        ASSERT_TRUE(pos.Duration(duration));
        ASSERT_NEAR(duration, kSeconds, 0.002);
        script.push_back({0.0, -1});

        // Where the script has put the file at time t (seconds of the file).
        auto playedTo = [&](double t) {
            const Segment& s = script.back();
            return s.from < 0 ? -1.0 : std::min<double>(kSeconds, s.from + (t - s.at));
        };
        auto checkPosition = [&](const char* when, double expected) {
            double reported = -1;
            pos.CurrentPosition(reported);
            if (std::abs(reported - expected) > 0.03) {
                char line[160];
                std::snprintf(line, sizeof line, "%s: position %.3f s, expected %.3f s", when,
                              reported, expected);
                problems.push_back(line);
            }
        };

        // New: runs from the start it was set to.
        waitUntil(0.20);
        script.push_back({now(), 0.0});
        graph->Run();
        // Stopped: keeps its place and runs on from it.
        waitUntil(1.50);
        double t = now();
        graph->Stop();
        const double stoppedAt = playedTo(t);
        script.push_back({t, -1});
        checkPosition("stopped", stoppedAt);
        waitUntil(1.80);
        script.push_back({now(), stoppedAt});
        graph->Run();
        // Playing: jumps.
        waitUntil(2.40);
        script.push_back({now(), 6.5});
        pos.Seek(6.5);
        // Stopped and set twice (the second time it has refilled but not played): the last
        // setting wins.
        waitUntil(3.10);
        t = now();
        graph->Stop();
        script.push_back({t, -1});
        pos.Seek(3.5);
        pos.Seek(9.5);
        checkPosition("set while stopped", 9.5);
        waitUntil(3.40);
        script.push_back({now(), 9.5});
        graph->Run();
        // Playing near the end: plays out, and at its end is set back to the start each frame
        // as the music channel loops.
        waitUntil(4.10);
        script.push_back({now(), 10.6});
        pos.Seek(10.6);
        const double playsOut = script.back().at + (kSeconds - 10.6);
        double loopedAt = -1;
        for (int frame = 1;; ++frame) {
            waitUntil(4.10 + frame * kFrameS);
            double at = 0;
            pos.CurrentPosition(at);
            if (at >= duration) {
                loopedAt = now();
                pos.Seek(0.0);
                break;
            }
            if (now() > playsOut + 1.0) break;
        }
        ASSERT_GT(loopedAt, 0.0) << "the stream never reached its end";
        loopGap = loopedAt - playsOut;
        script.push_back({loopedAt, 0.0});
        waitUntil(loopedAt + 2.3);
        t = now();
        checkPosition("after the loop", playedTo(t));
        graph->Stop();
        script.push_back({t, -1});
        waitUntil(t + 0.2);
    }  // closing the device finishes the file

    std::string problem;
    const std::vector<float> mix = ReadCaptureWav(wav, kRate, problem);
    ASSERT_TRUE(problem.empty()) << problem;
    ASSERT_GT(mix.size(), std::size_t(script.back().at * kRate));

    const std::vector<int> heard = HeardSeconds(mix);
    int judged = 0;
    std::vector<std::string> wrong;
    for (std::size_t w = 0; w < heard.size(); ++w) {
        const double a = double(w) * kWindowS;
        const Expected e = ExpectedAt(script, a, a + kWindowS);
        if (!e.settled) continue;
        ++judged;
        if (heard[w] != e.second) {
            char line[120];
            std::snprintf(line, sizeof line, "at %.2f s heard second %d, expected %d", a, heard[w],
                          e.second);
            wrong.push_back(line);
        }
    }
    std::string firstWrong;
    for (std::size_t i = 0; i < std::min<std::size_t>(wrong.size(), 8); ++i) {
        firstWrong += "\n  " + wrong[i];
    }
    EXPECT_GT(judged, 600);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << judged
                               << " windows wrong:" << firstWrong;
    for (const std::string& p : problems) ADD_FAILURE() << p;
    EXPECT_GE(loopGap, -kPeriodS);
    EXPECT_LE(loopGap, kFrameS + kPeriodS + 0.002) << "loop gap " << loopGap * 1000 << " ms";

    std::printf("judged %d windows of 10 ms, %zu wrong; loop gap %.1f ms\n", judged, wrong.size(),
                loopGap * 1000);
    capture.Remove();
}

}  // namespace
}  // namespace bw
