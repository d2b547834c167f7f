// The cost of an empty frame (clear and present) on the GL device, with no frame cap: the
// baseline the scene's frame is measured against. Run under a display, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./empty_frame_bench [seconds per size]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gl/gl_device.h"
#include "platform/sdl/sdl_session.h"

namespace {

struct Result {
    int frames = 0;
    double seconds = 0;
};

Result Measure(bw::GlDevice& device, double seconds) {
    using Clock = std::chrono::steady_clock;
    auto frame = [&] {
        device.Clear(bw::dev::kClearTarget | bw::dev::kClearZBuffer, 0, 1.0f, 0);
        device.BeginScene();
        device.EndScene();
        device.Present();
    };
    for (int i = 0; i < 30; ++i) frame();  // warm up
    Result r;
    const auto start = Clock::now();
    do {
        frame();
        ++r.frames;
        r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (r.seconds < seconds);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    std::string whyNot;
    if (!bw::StartSdlSession(whyNot)) {
        std::fprintf(stderr, "%s\n", whyNot.c_str());
        return 1;
    }
    std::printf("empty frame (clear colour + depth, present), no frame cap, %s\n",
                SDL_GetCurrentVideoDriver());
    const int sizes[][2] = {{640, 480}, {1024, 768}};
    for (const auto& size : sizes) {
        bw::GlDevice::PrepareWindowAttributes();
        SDL_Window* window = SDL_CreateWindow("empty frame", 0, 0, size[0], size[1],
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return 1;
        }
        {
            auto device = bw::GlDevice::Create(window, {size[0], size[1], false});
            SDL_GL_SetSwapInterval(0);  // no cap, whatever creation got
            const Result r = Measure(*device, seconds);
            std::printf("%4d x %-4d  %8.1f frames/s  %7.3f ms/frame  (%d frames in %.2f s)\n",
                        size[0], size[1], r.frames / r.seconds, 1000.0 * r.seconds / r.frames,
                        r.frames, r.seconds);
        }
        SDL_DestroyWindow(window);
    }
    bw::EndSdlSession();
    return 0;
}
