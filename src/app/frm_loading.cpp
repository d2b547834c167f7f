#include "app/frm_loading.h"

#include <stb_image.h>

#include <cstdio>

namespace bw {

FrmLoading::FrmLoading(const std::filesystem::path& programFolder)
    : window_(
          {.caption = "Loading....", .clientWidth = kClientWidth, .clientHeight = kClientHeight}) {
    // A plain software surface: asking SDL for an accelerated one would first bring up a
    // whole OpenGL context (about 150 ms on a software renderer) for a 312 x 206 picture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_.Handle(), -1, SDL_RENDERER_SOFTWARE);
    const auto path = programFolder / "graphics" / "splash.png";
    int w = 0, h = 0, channels = 0;
    if (stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4)) {
        if (renderer_) {
            splash_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                        SDL_TEXTUREACCESS_STATIC, w, h);
            if (splash_) SDL_UpdateTexture(splash_, nullptr, pixels, w * 4);
        }
        stbi_image_free(pixels);
    } else {
        // The splash is only decoration: say so and carry on with a plain window.
        std::fprintf(stderr, "brasswood: no splash picture (%s): %s\n", path.c_str(),
                     stbi_failure_reason());
    }
    window_.Show();
    window_.Focus();
    Paint();
}

FrmLoading::~FrmLoading() {
    if (splash_) SDL_DestroyTexture(splash_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

void FrmLoading::Paint() {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The picture fills the whole client area, whatever its own size.
    if (splash_) SDL_RenderCopy(renderer_, splash_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace bw
