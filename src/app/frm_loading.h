#pragma once
// The small "Loading...." window with the splash picture stretched over its client area.
#include <filesystem>
#include <memory>

#include "platform/sdl_window.h"

namespace bw {

class FrmLoading {
public:
    static constexpr int kClientWidth = 312, kClientHeight = 206;

    explicit FrmLoading(const std::filesystem::path& programFolder);
    ~FrmLoading();
    // Draws the splash again (after the window was uncovered or resized).
    void Paint();
    Uint32 Id() const { return window_.Id(); }

private:
    SdlWindow window_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* splash_ = nullptr;
};

}  // namespace bw
