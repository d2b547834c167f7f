/*
 * Shows the small loading window with its splash picture and keeps it up until the `loadingShown`
 * timer first ticks. The constructor tries to load the splash, then opens, shows, focuses and
 * paints the window and records the clock tick. RunUntilMainWindowDue starts its timers from that
 * recorded tick, so the 300 ms include any work done in between. Each pass of its loop pumps
 * events, repaints and waits briefly, until the timer fires or a quit arrives.
 */
#include "app/loading_window.h"

#include <cstdio>

#include "core/events.h"
#include "core/timer.h"
#include "platform/assets/asset_loaders.h"

namespace bw {
namespace {
// The splash is a 640 x 480 picture; the window stretches it to its own size.
constexpr int kSplashWidth = 640, kSplashHeight = 480;
// The longest wait for an event between repaints: 10'000 µs is 10 ms, so an idle window is
// repainted about every 10 ms.
constexpr std::int64_t kPaintIntervalUs = 10'000;
}  // namespace

LoadingWindow::LoadingWindow(WindowSystem& windows, const std::filesystem::path& programFolder,
                             const Clock& clock, int display)
    : windows_(windows) {
    ImageData splash;
    const auto path = programFolder / "graphics" / "splash.png";
    try {
        splash = LoadImageFile(path.string(), kSplashWidth, kSplashHeight);
    } catch (const AssetError& error) {
        // The splash is only decoration: say so and carry on with a plain window.
        std::fprintf(stderr, "brasswood: no splash picture: %s\n", error.what());
    }
    // The picture is passed only when one loaded with a positive width; otherwise the window opens
    // without one.
    window_ = windows_.OpenPictureWindow({.caption = "Loading....",
                                          .clientWidth = kClientWidth,
                                          .clientHeight = kClientHeight,
                                          .display = display},
                                         splash.width > 0 ? &splash : nullptr);
    window_->Show();
    window_->Focus();
    window_->Paint();
    shownMs_ = clock.TickMs();
}

bool LoadingWindow::RunUntilMainWindowDue(Clock& clock) {
    struct Listener : EventListener {
        Window& window;
        bool quit = false;
        explicit Listener(Window& w) : window(w) {}
        void OnCloseRequest(const InputEvent& close) override {
            if (close.windowId == window.Id()) window.Hide();
        }
        void OnQuit(const InputEvent&) override { quit = true; }
    } listener(*window_);

    TimerSet timers;
    timers.SetNow(shownMs_);
    bool due = false;
    timers.Add("loadingShown", 300, true, [&] { due = true; });
    while (!due) {
        PumpEvents(windows_.Events(), listener);
        if (listener.quit) return false;
        window_->Paint();
        windows_.Events().WaitForEvent(kPaintIntervalUs);
        timers.Step(clock.TickMs());
    }
    return true;
}

}  // namespace bw
