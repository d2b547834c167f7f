// Sound costs on the frame's thread: loading each cue and the music, a gun trigger (rewind and
// play of a preloaded player), the per-frame music loop poll; and the device latency that
// OpenAL Soft reports for the mixing period the game asks for.
//   ./audio_bench            (the default device; OpenAL Soft's null device when there is none)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/setup_sounds.h"
#include "audio/sound_channel_set.h"
#include "platform/openal/al_media_platform.h"
#include "platform/openal/mp3_decoder.h"

namespace bw {
namespace {

// A channel by its number (1 to 6; others name none).
inline bw::Channel Ch(int number) {
    return static_cast<bw::Channel>(number);
}

const std::string kData = BW_DATA_DIR;

AlMediaPlatform* gPlatform = nullptr;  // owned by gChannels
SoundChannelSet* gChannels = nullptr;

void BM_LoadCue(benchmark::State& state, const std::string& file) {
    const std::string path = kData + "/sound fx/" + file;
    for (auto _ : state) {
        if (!gChannels->LoadMP3(Ch(2), path)) state.SkipWithError(("cannot load " + path).c_str());
    }
    gChannels->Release(Ch(2));
}

void BM_LoadMusic(benchmark::State& state) {
    const std::string path = kData + "/music/background.mp3";
    for (auto _ : state) {
        if (!gChannels->LoadMP3(Ch(1), path)) state.SkipWithError("cannot load the music");
        gChannels->SetAttenuation(Ch(1), -25);
    }
    gChannels->Release(Ch(1));
}
BENCHMARK(BM_LoadMusic)->Unit(benchmark::kMillisecond);

// What loading the music would cost if it were decoded whole: the reason it streams.
void BM_DecodeMusicWhole(benchmark::State& state) {
    const std::string path = kData + "/music/background.mp3";
    std::vector<std::int16_t> pcm;
    for (auto _ : state) {
        auto decoder = Mp3Decoder::Open(path);
        if (decoder == nullptr) {
            state.SkipWithError("cannot open the music");
            break;
        }
        pcm.resize(static_cast<std::size_t>(decoder->LengthFrames() * decoder->Channels()));
        benchmark::DoNotOptimize(
            decoder->Read(pcm.data(), static_cast<std::size_t>(decoder->LengthFrames())));
    }
}
BENCHMARK(BM_DecodeMusicWhole)->Unit(benchmark::kMillisecond);

// A gun cue as the key handler plays it.
void BM_GunTrigger(benchmark::State& state) {
    GameSettings settings;
    settings.SoundFxOn = true;
    SetupSounds(*gChannels, settings, kData);
    for (auto _ : state) {
        gChannels->RewindMP3(Ch(4));
        gChannels->PlayMP3(Ch(4));
    }
    for (int c = 3; c <= 6; ++c) gChannels->Release(Ch(c));
}
BENCHMARK(BM_GunTrigger)->Unit(benchmark::kMicrosecond);

// The music loop poll that runs every frame.
void BM_LoopMP3(benchmark::State& state) {
    gChannels->LoadMP3(Ch(1), kData + "/music/background.mp3");
    gChannels->PlayMP3(Ch(1));
    for (auto _ : state) benchmark::DoNotOptimize(gChannels->RestartIfEnded(Ch(1)));
    gChannels->Release(Ch(1));
}
BENCHMARK(BM_LoopMP3)->Unit(benchmark::kMicrosecond);

void BM_DeviceLatency(benchmark::State& state) {
    AlDeviceFacts facts;
    for (auto _ : state) facts = gPlatform->DeviceFacts();
    state.counters["latency_ms"] = facts.latencyMs;
    state.counters["period_frames"] = facts.periodFrames;
    state.counters["frequency"] = facts.frequency;
}
BENCHMARK(BM_DeviceLatency)->Iterations(1);

}  // namespace
}  // namespace bw

int main(int argc, char** argv) {
    std::string why;
    std::unique_ptr<bw::AlMediaPlatform> platform = bw::AlMediaPlatform::Open(why);
    if (platform == nullptr) {
        // Without a sound card, run again on OpenAL Soft's null device (same mixing period):
        // OpenAL Soft picks its driver once per process.
        if (std::getenv("ALSOFT_DRIVERS") == nullptr) {
            std::printf("%s; measuring on the null device\n", why.c_str());
            std::fflush(stdout);
            setenv("ALSOFT_DRIVERS", "null", 1);
            execv("/proc/self/exe", argv);
        }
        std::fprintf(stderr, "sound is off: %s\n", why.c_str());
        return 1;
    }
    const bw::AlDeviceFacts facts = platform->DeviceFacts();
    std::printf("device \"%s\": %d Hz, period %d frames (%.1f ms), device latency %.2f ms\n",
                facts.name.c_str(), facts.frequency, facts.periodFrames,
                facts.frequency > 0 ? 1000.0 * facts.periodFrames / facts.frequency : 0.0,
                facts.latencyMs);
    bw::gPlatform = platform.get();
    bw::SoundChannelSet channels(std::move(platform));
    bw::gChannels = &channels;
    for (const char* file : {"intro.mp3", "coinup.mp3", "bell.mp3", "gameover.mp3", "cock gun.mp3",
                             "shot.mp3", "fast/fast1.mp3"}) {
        benchmark::RegisterBenchmark((std::string("BM_LoadCue/") + file).c_str(), bw::BM_LoadCue,
                                     std::string(file))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
