// Program entry: read the settings, then either the settings dialog ("-cfg") or the game.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/event_trace.h"
#include "app/frm_loading.h"
#include "app/frm_main.h"
#include "audio/open_sound_channels.h"
#include "platform/clock.h"
#include "platform/program_folder.h"
#include "platform/timer.h"
#include "settings/settings_dialog.h"
#include "settings/settings_file.h"

namespace {

// With no display SDL would quietly fall back to an invisible off-screen window.
bool DisplayAvailable() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

int RunGame(const std::filesystem::path& programFolder, bw::GameSettings& settings) {
    bw::SteadyClock clock;
    bw::EventTrace trace;
    // The six sound channels exist from the start of the process. Without a sound device the
    // game plays silently.
    std::string whyOff;
    bw::SoundDeviceReport device;
    auto sound = bw::OpenSoundChannels(whyOff, device);
    if (!whyOff.empty()) std::fprintf(stderr, "brasswood: sound is off: %s\n", whyOff.c_str());
    if (trace.On()) {
        // The device clock lets a captured mix be lined up with the trace: the mix's sample at
        // clock seconds was being played when this line was stamped.
        char detail[160];
        std::snprintf(detail, sizeof detail, "%s clock=%.6f rate=%d period=%d latency_ms=%.2f",
                      whyOff.empty() ? "on" : "off", device.clockSeconds, device.frequency,
                      device.periodFrames, device.latencyMs);
        trace.Write("sound", detail);
    }
    // The loading window shows for 300 ms; its timer's first tick opens the main window,
    // whose load handler runs the game until the process ends.
    bw::FrmLoading loading(programFolder);
    bw::TimerSet loadingTimers;
    loadingTimers.SetNow(clock.TickMs());
    bool showMain = false;
    loadingTimers.Add("timFormLoad", 300, true, [&] { showMain = true; });

    struct LoadingListener : bw::EventListener {
        bw::FrmLoading& window;
        explicit LoadingListener(bw::FrmLoading& w) : window(w) {}
        void OnQuit() override { std::exit(0); }
        void OnCloseRequest(Uint32) override { std::exit(0); }
    } listener(loading);
    while (!showMain) {
        bw::PumpEvents(listener);
        loading.Paint();
        clock.SleepUntilUs(clock.NowUs() + 10'000);
        loadingTimers.Step(clock.TickMs());
    }
    trace.Write("loading", "done");
    bw::FrmMain main(programFolder, settings, clock, std::move(sound), trace);
    return main.Load();
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path programFolder = bw::ProgramFolder();
    bw::GameSettings settings = bw::loadcfg(programFolder);

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool settingsRun = bw::IsSettingsSwitch(arguments);

    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "brasswood: no display. The game needs a graphical desktop (DISPLAY is not "
                     "set); start it from a desktop session, or under Xvfb for testing.\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "brasswood: cannot open the display: %s\n", SDL_GetError());
        return 2;
    }
    try {
        if (settingsRun) return bw::RunSettingsDialog(programFolder, settings);
        return RunGame(programFolder, settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brasswood: cannot start: %s\n", error.what());
        return 1;
    }
}
