#pragma once
// The small "Loading...." window with the splash picture stretched over its client area, and
// its 300 ms timer `loadingShown`, whose first tick opens the main window.
#include <filesystem>
#include <memory>

#include "core/clock.h"
#include "core/window.h"

namespace bw {

class LoadingWindow {
public:
    static constexpr int kClientWidth = 312, kClientHeight = 206;

    // Shows the window on the monitor the game will use (display: as WindowOptions has it);
    // `loadingShown` counts from here.
    LoadingWindow(WindowSystem& windows, const std::filesystem::path& programFolder,
                  const Clock& clock, int display = -1);

    // Keeps the window until the first tick of `loadingShown` (at once when the work done since
    // it showed took longer), then returns true. Events meanwhile belong to no game: keys are
    // dropped; the close box hides the window and the game still starts. When the session asks
    // the program to end, returns false at once: the caller ends it (after what runs ahead).
    bool RunUntilMainWindowDue(Clock& clock);
    Window& Get() { return *window_; }

private:
    WindowSystem& windows_;
    std::unique_ptr<Window> window_;
    std::uint32_t shownMs_ = 0;  // tick when the window was shown
};

}  // namespace bw
