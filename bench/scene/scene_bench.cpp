// Frame-time report of the scene with the frame cap lifted, at 640 x 480, 1024 x 768 and
// 1920 x 1080, each beside the empty frame (clear + present) of the same run: attract mode
// (the cabinet turning), a round of the one-player and two-cabinet games (the camera still, the
// needles sweeping and the displays counting every frame, as in play), the one-player scene
// with the camera moving, and the one-player and attract frames with the backbox screen drawn
// in a second window of 1280 x 400. Also the time from start to the first presented frame, and
// peak memory.
//
// Usage: scene_bench [program folder] [--frames N] [--shots folder] [--profile] [--scene NAME]
//                    [--size WxH] [--gl core|es|both]
// --profile also times each scene without blending, textures, floor, cabinets or overlays.
// --shots saves each scene's last frame, and for the rounds the same state drawn whole beside
// it, counting the pixels that differ (there should be none).
// --scene measures only the named scene ("attract", "one player", "split", ...).
// --size measures one screen size only.
// --gl draws through desktop OpenGL 3.3 core (the default), OpenGL ES 3.0, or both, each size
// on one and then the other.
// Run under an X server whose screen holds the largest size, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" scene_bench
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

#include "core/forwarding_device.h"
#include "game/cabinet_spin.h"
#include "platform/assets/file_asset_reader.h"
#include "platform/gl/gl_device.h"
#include "platform/sdl/sdl_session.h"
#include "records/fastest_draws.h"
#include "render/backbox_screen.h"
#include "render/frame.h"
#include "render/hud.h"
#include "render/still_scene.h"
#include "scene/graphics_device.h"
#include "scene/scene_assets.h"

namespace bw {
namespace {

const FileAssetReader kFiles;  // the game's files as the game reads them

using Clock = std::chrono::steady_clock;

// A wide backbox monitor's window, as cabinet builders fit behind the marquee glass.
constexpr int kBackboxWidth = 1280, kBackboxHeight = 400;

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
    // Before each frame: what moves from frame to frame in play.
    std::function<void(GameState&, int frame)> step = [](GameState&, int) {};
    bool backbox = false;  // also draws the backbox screen
};

void SetAttract(GameState& s) {
    s.AttractMode = true;
    s.BlinkOn = true;
    s.Fps = 60;  // the cabinet turns by Fps / 360 degrees a frame
    s.LiveCamera = {{0, 20, 90}, {0, 0, 0}};
}

void SetOnePlayer(GameState& s) {
    s.AttractMode = false;
    s.NeedleValue = 60;
    s.match.P1DisplayImage = 3;
    s.match.MarqueeImage = 8;
    s.LiveCamera = {{25, 20, 0}, {0, 20, 0}};  // the player's view of the cabinet in a round
}

// A round in play: the needle sweeps, the score and the countdown change now and then.
void StepRound(GameState& s, int frame) {
    s.NeedleValue = static_cast<float>(frame % 107);
    s.match.P1DisplayImage = static_cast<std::int16_t>(frame / 20 % 11);
    s.match.P2DisplayImage = static_cast<std::int16_t>(frame / 30 % 11);
    s.match.MarqueeImage = static_cast<std::int16_t>(frame / 40 % 11);
}

const std::vector<Scene> kScenes = {
    {"attract", SetAttract},
    {"one player", SetOnePlayer, StepRound},
    {"split",
     [](GameState& s) {
         s.AttractMode = false;
         s.SplitMode = true;
         s.NeedleValue = 60;
         s.match.P1DisplayImage = 3;
         s.match.P2DisplayImage = 4;
         s.LiveCamera = {{41, 21, 12}, {36, 20, 12}};
     },
     StepRound},
    {"dial close-up",
     [](GameState& s) {
         SetOnePlayer(s);
         s.LiveCamera = {{0, 16, 17}, {0, -25, -787}};
     },
     StepRound},
    {"one player, camera moving", SetOnePlayer,
     [](GameState& s, int frame) {
         StepRound(s, frame);
         s.LiveCamera.eye.x = 25.0f + static_cast<float>(frame % 100) * 0.05f;
     }},
    {"one player + backbox", SetOnePlayer, StepRound, true},
    {"attract + backbox", SetAttract, [](GameState&, int) {}, true},
};

// Forwards to the real device, leaving out one kind of work, to see what a frame's time is
// spent on.
class WithoutDevice final : public ForwardingDevice {
public:
    enum class Leave { Nothing, Blending, Floor, Cabinet, Overlays, Textures };
    WithoutDevice(Device& real, Leave leave, MeshHandle floor, MeshHandle cabinet)
        : ForwardingDevice(real), leave_(leave), floor_(floor), cabinet_(cabinet) {}

    void SetRenderState(RenderState state, std::uint32_t value) override {
        if (leave_ == Leave::Blending && state == RenderState::AlphaBlendEnable) value = 0;
        device_.SetRenderState(state, value);
    }
    void SetTexture(int stage, TextureHandle texture) override {
        device_.SetTexture(stage, leave_ == Leave::Textures ? kNoTexture : texture);
    }
    void DrawSubset(MeshHandle mesh, int subset) override {
        if (leave_ == Leave::Floor && mesh == floor_) return;
        if (leave_ == Leave::Cabinet && mesh == cabinet_) return;
        device_.DrawSubset(mesh, subset);
    }
    void DrawScreenStrip(int primitiveCount, const ScreenVertex* vertices) override {
        if (leave_ == Leave::Overlays) return;
        device_.DrawScreenStrip(primitiveCount, vertices);
    }
    TextureHandle CreateTexture(const ImageData& image) override {
        const auto start = Clock::now();
        const TextureHandle texture = device_.CreateTexture(image);
        textureMs += MsSince(start);
        ++textures;
        return texture;
    }
    MeshHandle CreateMesh(const MeshData& mesh) override {
        const auto start = Clock::now();
        const MeshHandle handle = device_.CreateMesh(mesh);
        meshMs += MsSince(start);
        return handle;
    }

    double textureMs = 0, meshMs = 0;  // time spent in the real device's creation calls
    int textures = 0;

private:
    Leave leave_;
    MeshHandle floor_, cabinet_;
};

ImageData Save(GlDevice& device, const std::string& path) {
    ImageData image = device.ReadBackBuffer();
    stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
    return image;
}

// The backbox window's last picture, as its surface holds it.
void SaveSurface(SDL_Window* window, const std::string& path) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (rgba == nullptr) return;
    stbi_write_png(path.c_str(), rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch);
    SDL_FreeSurface(rgba);
}

// One screen size drawn through one kind of context.
struct Setup {
    int width, height;
    GlApi api;
};

int Run(const std::string& folder, int frames, const std::string& shots, bool profile,
        const std::string& only, const std::vector<Setup>& setups) {
    std::printf("program folder: %s, %d frames per measurement\n", folder.c_str(), frames);
    for (const auto [w, h, api] : setups) {
        const auto start = Clock::now();
        GameSettings settings;
        settings.ResWidth = static_cast<float>(w);
        settings.ResHeight = static_cast<float>(h);
        settings.MaxTexSize = 512;
        GlDevice::PrepareWindowAttributes(api);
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
            if (!LoadSceneAssets(timed, kFiles, settings, folder, assets)) {
                std::fprintf(stderr, "the cabinet mesh is empty\n");
                return 1;
            }
            const double loadMs = MsSince(loadStart);
            std::array<LightRecord, 5> lights;
            SetupLights(*device, lights);
            SwitchOnSceneLights(*device);

            GameState state;
            state.SpinAngle = 180;
            kScenes[0].set(state);
            EnterSceneMode(*device, state, settings, transforms);
            Render(*device, assets, state, settings, transforms);
            firstFrameMs = MsSince(start);
            std::printf(
                "\n%dx%d, %s: first presented frame %.1f ms after start (assets %.1f ms, of which "
                "the device's texture creation %.1f ms for %d textures, mesh creation %.1f ms)\n",
                w, h, device->DriverVersion().c_str(), firstFrameMs, loadMs, timed.textureMs,
                timed.textures, timed.meshMs);

            const Stats empty = Measure(frames, [&] {
                device->Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
                device->BeginScene();
                device->EndScene();
                device->Present();
            });
            std::printf(
                "  %-26s mean %7.3f ms  p50 %7.3f  p95 %7.3f  worst %7.3f  cpu %7.3f  (%5.0f "
                "fps)\n",
                "empty", empty.mean, empty.p50, empty.p95, empty.worst, empty.cpu,
                1000.0 / empty.mean);
            // The backbox screen's window, fonts and table, made before any measuring.
            SDL_Window* backboxWindow = SDL_CreateWindow("scene bench backbox", 0, 0, kBackboxWidth,
                                                         kBackboxHeight, SDL_WINDOW_BORDERLESS);
            BackboxFonts backboxFonts;
            if (const OverlayFonts* fonts =
                    backboxFonts.For(*device, kFiles, kBackboxWidth, kBackboxHeight, 0);
                fonts == nullptr || !fonts->HasText())
                std::printf("  (backbox without text)\n");
            FastestDraws table;
            for (int i = 0; i < 10; ++i)
                table.Insert({.drawMs = 200.0 + 17.0 * i, .initials = "AAA", .date = "2026-12-13"});
            for (const Scene& scene : kScenes) {
                if (!only.empty() && only != scene.name) continue;
                if (scene.backbox && backboxWindow == nullptr) {
                    std::printf("  %-26s no second window: %s\n", scene.name, SDL_GetError());
                    continue;
                }
                state = GameState{};
                state.SpinAngle = 180;
                scene.set(state);
                EnterSceneMode(*device, state, settings, transforms);
                auto frameOf = [&](Device& drawOn) {
                    StillScene still;
                    int frame = 0;
                    std::string shown;
                    return [&drawOn, &scene, &state, &settings, &transforms, &assets, &device,
                            &backboxFonts, &table, backboxWindow, still, frame, shown]() mutable {
                        scene.step(state, frame);
                        AdvanceSpin(state);
                        Render(drawOn, assets, state, settings, transforms, nullptr, nullptr,
                               &still);
                        if (scene.backbox) {
                            int bw = 0, bh = 0;
                            if (device->BeginOther(backboxWindow, bw, bh)) {
                                const BackboxFrame box{
                                    .width = bw,
                                    .height = bh,
                                    .nowMs = static_cast<std::uint32_t>(frame * 16),
                                    .table = &table,
                                    .fonts = backboxFonts.For(*device, kFiles, bw, bh, 0)};
                                // As the game does: drawn when what it shows changed.
                                if (DrawBackboxIfChanged(*device, assets, state, box, shown))
                                    device->PresentOther(backboxWindow);
                                else
                                    device->PresentOtherAgain(backboxWindow);
                            }
                            EnterSceneMode(*device, state, settings, transforms);
                        }
                        ++frame;
                    };
                };
                const Stats s = Measure(frames, frameOf(*device));
                std::printf(
                    "  %-26s mean %7.3f ms  p50 %7.3f  p95 %7.3f  worst %7.3f  cpu %7.3f  (%5.0f "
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
                        const Stats v = Measure(frames, frameOf(without));
                        std::printf(
                            "    without %-9s p50 %7.3f ms (%+5.1f%%)  cpu %7.3f (%+5.1f%%)\n",
                            what, v.p50, 100.0 * (v.p50 - s.p50) / s.p50, v.cpu,
                            100.0 * (v.cpu - s.cpu) / s.cpu);
                    }
                    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
                }
                if (!shots.empty()) {
                    std::string name = scene.name;
                    for (char& c : name)
                        if (c == ' ' || c == ',' || c == '+') c = '_';
                    const std::string base = shots + "/" + name + "_" + std::to_string(w) +
                                             (api == GlApi::Es ? "_es" : "");
                    const ImageData drawn = Save(*device, base + ".png");
                    if (scene.backbox) SaveSurface(backboxWindow, base + "_backbox.png");
                    if (!state.AttractMode) {
                        // The same state drawn whole: the frame drawn over the last one must
                        // be the same picture.
                        GameState same = state;
                        Render(*device, assets, same, settings, transforms);
                        const ImageData whole = Save(*device, base + "_whole.png");
                        std::size_t differ = 0;
                        for (std::size_t i = 0; i + 3 < drawn.rgba.size(); i += 4)
                            differ += std::memcmp(&drawn.rgba[i], &whole.rgba[i], 3) != 0;
                        std::printf("    pixels that differ from the frame drawn whole: %zu\n",
                                    differ);
                    }
                }
            }
            if (backboxWindow != nullptr) SDL_DestroyWindow(backboxWindow);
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
    std::vector<std::pair<int, int>> sizes = {{640, 480}, {1024, 768}, {1920, 1080}};
    std::vector<bw::GlApi> apis = {bw::GlApi::DesktopCore};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--profile") == 0) {
            profile = true;
        } else if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
                std::fprintf(stderr, "--size takes WIDTHxHEIGHT, not \"%s\"\n", argv[i]);
                return 2;
            }
            sizes = {{w, h}};
        } else if (std::strcmp(argv[i], "--gl") == 0 && i + 1 < argc) {
            const std::string kind = argv[++i];
            if (kind == "core") {
                apis = {bw::GlApi::DesktopCore};
            } else if (kind == "es") {
                apis = {bw::GlApi::Es};
            } else if (kind == "both") {
                apis = {bw::GlApi::DesktopCore, bw::GlApi::Es};
            } else {
                std::fprintf(stderr, "--gl takes core, es or both, not \"%s\"\n", kind.c_str());
                return 2;
            }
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
        std::vector<bw::Setup> setups;
        for (const auto& [w, h] : sizes)
            for (const bw::GlApi api : apis) setups.push_back({w, h, api});
        status = bw::Run(folder, frames, shots, profile, only, setups);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    bw::EndSdlSession();
    return status;
}
