// Frame-time report of the scene with the frame cap lifted: the attract, one-player and
// two-cabinet scenes at 640 x 480 and 1024 x 768, each as a ratio to the empty frame (clear +
// present) of the same run; the time from start to the first presented frame; peak memory.
//
// Usage: scene_bench [program folder] [--frames N] [--shots folder] [--profile] [--scene NAME]
// --profile also times each scene without blending, textures, floor, cabinets or overlays.
// --scene measures only the named scene ("attract", "one player" or "split").
// Run under an X server, e.g. xvfb-run -a -s "-screen 0 1280x1024x24" scene_bench.
#include <SDL.h>
#include <stb_image_write.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gl/gl_device.h"
#include "platform/sdl/sdl_session.h"
#include "render/frame.h"
#include "render/hud.h"
#include "scene/graphics_device.h"
#include "scene/scene_assets.h"

namespace bw {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of the whole process (every llvmpipe thread), in ms.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

struct Stats {
    double mean = 0, p50 = 0, p95 = 0, worst = 0;
    double cpu = 0;  // processor ms per frame, all threads: less sensitive to other load
};

Stats Measure(int frames, const std::function<void()>& frame) {
    for (int i = 0; i < 10; ++i) frame();  // warm-up: shaders, texture uploads
    const double cpuStart = CpuMs();
    std::vector<double> times;
    times.reserve(frames);
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        frame();
        times.push_back(MsSince(start));
    }
    Stats s;
    s.cpu = (CpuMs() - cpuStart) / frames;
    std::sort(times.begin(), times.end());
    for (double t : times) s.mean += t;
    s.mean /= frames;
    s.p50 = times[times.size() / 2];
    s.p95 = times[times.size() * 95 / 100];
    s.worst = times.back();
    return s;
}

struct Scene {
    const char* name;
    std::function<void(GameState&)> set;
};

const std::vector<Scene> kScenes = {
    {"attract",
     [](GameState& s) {
         s.AttractMode = true;
         s.BlinkOn = true;
         s.Fps = 60;
         s.LiveCamera = {{0, 20, 90}, {0, 0, 0}};
     }},
    {"one player",
     [](GameState& s) {
         s.AttractMode = false;
         s.NeedleValue = 60;
         s.match.P1DisplayImage = 3;
         s.match.MarqueeImage = 8;
         s.LiveCamera = {{25, 20, 0}, {0, 0, 0}};
     }},
    {"split",
     [](GameState& s) {
         s.AttractMode = false;
         s.SplitMode = true;
         s.NeedleValue = 60;
         s.match.P1DisplayImage = 3;
         s.match.P2DisplayImage = 4;
         s.LiveCamera = {{41, 21, 12}, {36, 20, 12}};
     }},
};

// Forwards to the real device, leaving out one kind of work, to see what a frame's time is
// spent on.
class WithoutDevice final : public Device {
public:
    enum class Leave { Nothing, Blending, Floor, Cabinet, Overlays, Textures };
    WithoutDevice(Device& real, Leave leave, MeshHandle floor, MeshHandle cabinet)
        : real_(real), leave_(leave), floor_(floor), cabinet_(cabinet) {}

    void SetRenderState(RenderState state, std::uint32_t value) override {
        if (leave_ == Leave::Blending && state == RenderState::AlphaBlendEnable) value = 0;
        real_.SetRenderState(state, value);
    }
    void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) override {
        real_.SetTextureStageState(stage, state, value);
    }
    void SetTransform(TransformState state, const Matrix& matrix) override {
        real_.SetTransform(state, matrix);
    }
    void SetMaterial(const MaterialRecord& material) override { real_.SetMaterial(material); }
    void SetLight(int index, const LightRecord& light) override { real_.SetLight(index, light); }
    void LightEnable(int index, bool on) override { real_.LightEnable(index, on); }
    void SetTexture(int stage, TextureHandle texture) override {
        real_.SetTexture(stage, leave_ == Leave::Textures ? kNoTexture : texture);
    }
    void SetVertexFormat(std::uint32_t fvf) override { real_.SetVertexFormat(fvf); }
    void Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil) override {
        real_.Clear(flags, colour, z, stencil);
    }
    void BeginScene() override { real_.BeginScene(); }
    void EndScene() override { real_.EndScene(); }
    void Present() override { real_.Present(); }
    void DrawSubset(MeshHandle mesh, int subset) override {
        if (leave_ == Leave::Floor && mesh == floor_) return;
        if (leave_ == Leave::Cabinet && mesh == cabinet_) return;
        real_.DrawSubset(mesh, subset);
    }
    void DrawScreenStrip(int primitiveCount, const ScreenVertex* vertices) override {
        if (leave_ == Leave::Overlays) return;
        real_.DrawScreenStrip(primitiveCount, vertices);
    }
    TextureHandle CreateTexture(const ImageData& image) override {
        const auto start = Clock::now();
        const TextureHandle texture = real_.CreateTexture(image);
        textureMs += MsSince(start);
        ++textures;
        return texture;
    }
    MeshHandle CreateMesh(const MeshData& mesh) override {
        const auto start = Clock::now();
        const MeshHandle handle = real_.CreateMesh(mesh);
        meshMs += MsSince(start);
        return handle;
    }

    double textureMs = 0, meshMs = 0;  // time spent in the real device's creation calls
    int textures = 0;

private:
    Device& real_;
    Leave leave_;
    MeshHandle floor_, cabinet_;
};

void Save(GlDevice& device, const std::string& path) {
    const ImageData image = device.ReadBackBuffer();
    stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
}

int Run(const std::string& folder, int frames, const std::string& shots, bool profile,
        const std::string& only) {
    std::printf("program folder: %s, %d frames per measurement\n", folder.c_str(), frames);
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        const auto start = Clock::now();
        GameSettings settings;
        settings.ResWidth = static_cast<float>(w);
        settings.ResHeight = static_cast<float>(h);
        settings.MaxTexSize = 512;
        GlDevice::PrepareWindowAttributes();
        SDL_Window* window = SDL_CreateWindow("scene bench", 0, 0, w, h, SDL_WINDOW_OPENGL);
        if (window == nullptr) {
            std::fprintf(stderr, "no window: %s\n", SDL_GetError());
            return 1;
        }
        double firstFrameMs = 0;
        {
            auto device = GlDevice::Create(
                window, MakeDeviceParams(settings.ResWidth, settings.ResHeight, false));
            Transforms transforms;
            ApplyInitialDeviceState(*device, settings, transforms);
            SceneAssets assets;
            const auto loadStart = Clock::now();
            WithoutDevice timed(*device, WithoutDevice::Leave::Nothing, MeshHandle{}, MeshHandle{});
            if (!InitGeometry(timed, settings, folder, assets)) {
                std::fprintf(stderr, "the cabinet mesh is empty\n");
                return 1;
            }
            const double loadMs = MsSince(loadStart);
            std::array<LightRecord, 5> lights;
            SetupLights(*device, lights);
            for (int i : {0, 1, 3}) device->LightEnable(i, false);
            for (int i : {2, 4}) device->LightEnable(i, true);

            GameState state;
            state.SpinAngle = 180;
            kScenes[0].set(state);
            SetWorld(*device, kSceneMode, state, settings, transforms);
            Render(*device, assets, state, settings, transforms);
            firstFrameMs = MsSince(start);
            std::printf(
                "\n%dx%d: first presented frame %.1f ms after start (assets %.1f ms, of which the "
                "device's texture creation %.1f ms for %d textures, mesh creation %.1f ms)\n",
                w, h, firstFrameMs, loadMs, timed.textureMs, timed.textures, timed.meshMs);

            const Stats empty = Measure(frames, [&] {
                device->Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
                device->BeginScene();
                device->EndScene();
                device->Present();
            });
            std::printf(
                "  %-11s mean %7.3f ms  p50 %7.3f  p95 %7.3f  worst %7.3f  cpu %7.3f  (%5.0f "
                "fps)\n",
                "empty", empty.mean, empty.p50, empty.p95, empty.worst, empty.cpu,
                1000.0 / empty.mean);
            for (const Scene& scene : kScenes) {
                if (!only.empty() && only != scene.name) continue;
                state = GameState{};
                state.SpinAngle = 180;
                scene.set(state);
                SetWorld(*device, kSceneMode, state, settings, transforms);
                const Stats s =
                    Measure(frames, [&] { Render(*device, assets, state, settings, transforms); });
                std::printf(
                    "  %-11s mean %7.3f ms  p50 %7.3f  p95 %7.3f  worst %7.3f  cpu %7.3f  (%5.0f "
                    "fps)  x%.1f empty (p50 x%.1f)\n",
                    scene.name, s.mean, s.p50, s.p95, s.worst, s.cpu, 1000.0 / s.mean,
                    s.mean / empty.mean, s.p50 / empty.p50);
                if (profile) {
                    using L = WithoutDevice::Leave;
                    for (auto [leave, what] :
                         {std::pair{L::Blending, "blending"}, std::pair{L::Textures, "textures"},
                          std::pair{L::Floor, "floor"}, std::pair{L::Cabinet, "cabinets"},
                          std::pair{L::Overlays, "overlays"}}) {
                        WithoutDevice without(*device, leave, assets.FloorMesh, assets.CabinetMesh);
                        const Stats v = Measure(
                            frames, [&] { Render(without, assets, state, settings, transforms); });
                        std::printf(
                            "    without %-9s p50 %7.3f ms (%+5.1f%%)  cpu %7.3f (%+5.1f%%)\n",
                            what, v.p50, 100.0 * (v.p50 - s.p50) / s.p50, v.cpu,
                            100.0 * (v.cpu - s.cpu) / s.cpu);
                    }
                    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
                }
                if (!shots.empty()) {
                    std::string name = scene.name;
                    std::replace(name.begin(), name.end(), ' ', '_');
                    Save(*device, shots + "/" + name + "_" + std::to_string(w) + ".png");
                }
            }
        }
        SDL_DestroyWindow(window);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak memory (max resident set) %.1f MB\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}

}  // namespace
}  // namespace bw

int main(int argc, char** argv) {
    std::string folder = BW_DEFAULT_PROGRAM_FOLDER;
    std::string shots;
    int frames = 300;
    bool profile = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--profile") == 0) {
            profile = true;
        } else if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
            shots = argv[++i];
        } else {
            folder = argv[i];
        }
    }
    std::string whyNot;
    if (!bw::StartSdlSession(whyNot)) {
        std::fprintf(stderr, "%s\n", whyNot.c_str());
        return 1;
    }
    int status = 1;
    try {
        status = bw::Run(folder, frames, shots, profile, only);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    bw::EndSdlSession();
    return status;
}
