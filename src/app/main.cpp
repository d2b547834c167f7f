// Program entry: read the settings, then either the settings dialog ("-cfg") or the game.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/backbox_display.h"
#include "app/command_line.h"
#include "app/event_trace.h"
#include "app/game_loop.h"
#include "app/loading_window.h"
#include "app/open_sound_channels.h"
#include "app/privileges.h"
#include "app/quit_signals.h"
#include "app/say.h"
#include "core/clock.h"
#include "core/input_names.h"
#include "files/save_queue.h"
#include "platform/assets/file_asset_reader.h"
#include "platform/imgui/settings_dialog_windows.h"
#include "platform/openal/sound_library_setup.h"
#include "platform/sdl/program_folder.h"
#include "platform/sdl/sdl_session.h"
#include "platform/sdl/sdl_window_system.h"
#include "platform/sdl/test_pads.h"
#include "scene/scene_assets.h"
#include "settings/data_folder.h"
#include "settings/options_file.h"
#include "settings/records_location.h"
#include "settings/settings_at_start.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"

namespace {

using bw::Say;

bool FrameCapLifted() {
    const char* value = std::getenv("BRASSWOOD_UNCAPPED");
    return value && *value && *value != '0';
}

[[noreturn]] void EndProcess(int status) {
#if defined(__SANITIZE_ADDRESS__)
    // The process ends without running exit handlers, so the leak check runs here, before the
    // drivers are unloaded (their own allocations would then show as leaks of no module).
    __lsan_do_leak_check();
#endif
    bw::EndSdlSession();
    std::fflush(nullptr);
    std::_Exit(status);
}

// Ends the process while the game is still starting: there is nothing to keep, and nothing is
// waited for (the scene's worker may hold the device; SDL's own ending would pull the window
// from under it).
[[noreturn]] void EndAtOnce() {
    std::fflush(nullptr);
    std::_Exit(0);
}

// Where the game runs from: the executable's folder, the data beside it or installed under
// share/games/brasswood, the settings file it reads and saves, and where the records are kept.
struct Places {
    std::filesystem::path programFolder, dataFolder;
    bw::SettingsLocation settings;
    bw::RecordsLocation records;
};

int RunGame(const Places& places, bw::GameSettings& settings, const bw::GameOptions& options,
            const bw::CommandLine& line, int backboxDisplay) {
    const std::filesystem::path& dataFolder = places.dataFolder;
    bw::SteadyClock clock;
    bw::EventTrace trace;
    bw::SdlWindowSystem windows(clock, line.gl);
    // The loading window shows for 300 ms; its timer's first tick opens the main window,
    // whose load handler runs the game until the process ends. Everything else is made while
    // it shows.
    bw::LoadingWindow loading(windows, dataFolder, clock, line.display);
    // The six sound channels exist before the game starts; they open on a worker thread.
    // Without a sound device the game plays silently.
    struct OpenedSound {
        std::unique_ptr<bw::SoundChannels> channels;
        std::string whyOff;
        bw::SoundDeviceReport device;
        std::int64_t atUs = 0;  // when the device's clock was read
    };
    // Every cue is decoded there too, so that playing one reads and decodes nothing.
    auto opening = std::async(std::launch::async, [folder = dataFolder.string()] {
        OpenedSound opened;
        opened.channels = bw::OpenSoundChannels(folder, opened.whyOff, opened.device);
        opened.atUs = bw::MonotonicMicroseconds();
        return opened;
    });
    // The scene's meshes and pictures are read on worker threads meanwhile, while the main
    // window and its device are made here (the graphics driver starts).
    const bw::FileAssetReader reader;
    bw::ScenePreload scene(reader, settings, dataFolder.string());
    const std::filesystem::path settingsFile = places.settings.ReadFile();
    bw::MainWindowAhead ahead =
        bw::OpenMainWindowHidden(windows, settings, bw::SettingsFileNamed(dataFolder, settingsFile),
                                 line.window, line.display);
    auto [sound, whyOff, device, openedUs] = opening.get();
    if (!whyOff.empty()) Say("sound is off: " + whyOff);
    if (trace.On()) {
        // The device clock lets a captured mix be lined up with the trace: the mix's sample at
        // clock seconds was being played at this line's time stamp.
        char detail[160];
        std::snprintf(detail, sizeof detail, "%s clock=%.6f rate=%d period=%d latency_ms=%.2f",
                      whyOff.empty() ? "on" : "off", device.clockSeconds, device.frequency,
                      device.periodFrames, device.latencyMs);
        trace.WriteAt(openedUs, "sound", detail);
    }

    bw::GameLoopParts parts;
    parts.programFolder = dataFolder;
    parts.settingsFile = settingsFile;
    parts.ahead = std::move(ahead);
    parts.settings = &settings;
    parts.options = options;
    parts.optionsReadFile = bw::OptionsReadFile(places.settings);
    parts.optionsSaveFile = bw::OptionsSaveFile(places.settings);
    // The files are written off the frame thread: a slow card or a held lock never stops play.
    parts.saves = std::make_unique<bw::SaveWriter>();
    parts.clock = &clock;
    parts.windows = &windows;
    parts.sound = std::move(sound);
    parts.trace = &trace;
    parts.assetReader = &reader;
    parts.loadScene = [&](bw::Device& target, bw::SceneAssets& assets) {
        return bw::LoadSceneAssets(target, reader, settings, dataFolder.string(), assets, &scene);
    };
    parts.recordsFolder = places.records.recordsFolder;
    parts.historyFolder = places.records.historyFolder;
    parts.loadingWindow = &loading.Get();
    parts.frameCap = !FrameCapLifted();
    parts.windowed = line.window;
    parts.display = line.display;
    parts.backboxDisplay = backboxDisplay;
    parts.backboxRotation = options.backboxRotation;
    parts.endProcess = EndProcess;
    // Built, with its hidden window's device and scene, while the loading window shows; its
    // load handler shows it at the loading timer's first tick.
    bw::GameLoop game(std::move(parts));
    game.PrepareWhileHidden();
    if (!loading.RunUntilMainWindowDue(clock)) {
        trace.Write("exit", "while loading");
        trace.Flush();
        EndAtOnce();
    }
    // From here the frame loop takes the session's quit, as the exit key.
    bw::QuitSignalsBecomeEvents();
    trace.Write("loading", "done");
    return game.Run();
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is read: the environment and the files are the player's.
    const bw::PrivilegeDrop privileges = bw::GiveUpExtraPrivileges();
    if (!privileges.message.empty()) Say(privileges.message);
    if (privileges.failed) return 1;
    bw::BlockQuitSignals();
    // Still the only thread: what the sound libraries read from the process is set now, once.
    for (const bw::EnvironmentSetting& setting : bw::PrepareSoundLibraries())
        setenv(setting.name.c_str(), setting.value.c_str(), 1);
    bw::WatchQuitSignals(EndAtOnce, bw::PostQuitEvent);
    // --help and --version answer before anything is read.
    bw::CommandLine line = bw::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help) {
        std::fputs(bw::HelpText().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("%s\n", bw::VersionText().c_str());
        return 0;
    }
    for (const std::string& warning : line.warnings) Say(warning);

    const bw::EnvironmentLookup environment = bw::ProcessEnvironment();
    Places places;
    places.programFolder = bw::ProgramFolder();
    places.dataFolder = bw::FindDataFolder(places.programFolder);
    places.settings = bw::LocateSettings(places.programFolder, places.dataFolder, environment);
    const std::filesystem::path settingsFile = places.settings.ReadFile();
    const std::filesystem::path optionsFile = bw::OptionsReadFile(places.settings);
    const bw::LoadedOptions options = bw::LoadOptions(optionsFile);
    bw::SettingsAtStart start = bw::MakeSettingsForStart(bw::ReadSettingsFile(settingsFile),
                                                         settingsFile, options.options.freePlay);
    for (const std::string& message : start.messages) Say(message);
    bw::GameSettings& settings = start.settings;
    places.records =
        bw::ResolveRecordsLocation(environment, places.programFolder, places.settings.portable);
    if (const auto message = bw::MissingFoldersMessage(environment, places.settings, places.records,
                                                       line.settingsDialog))
        Say(*message);
    for (const std::string& message : options.messages) Say(message);

    std::string whyNot;
    if (!bw::StartSdlSession(whyNot)) {
        Say(whyNot);
        return 2;
    }
    bw::BackboxChoice backbox;
    if (!line.settingsDialog) {
        if (const auto message = bw::KeepDisplayOnAMonitor(line.display, bw::MonitorCount()))
            Say(*message);
        backbox = bw::ChooseBackboxDisplay(line.backbox, options.options.backboxDisplay,
                                           optionsFile.string(), line.display, bw::MonitorCount());
        if (backbox.message) Say(*backbox.message);
    }
    // Without controllers the game still plays on keys and mouse.
    std::string noControllers;
    if (!bw::StartControllers(places.dataFolder, noControllers))
        Say("controllers are off: " + noControllers);
    bw::StartTestPadsFromEnvironment();
    try {
        if (line.settingsDialog && bw::OnBareConsole()) {
            // Its windows need a desktop; a cabinet is set up from inside the game.
            Say("the settings dialog needs a desktop; on a cabinet without one, set the game up "
                "in the operator's menu (" +
                bw::InputName(options.options.serviceInput) + " in attract mode) or edit " +
                settingsFile.string() + " and the options.ini beside it (docs/cabinet.md)");
            return 2;
        }
        if (line.settingsDialog) {
            if (const auto why = bw::EnsureSettingsFolder(places.settings)) Say(*why);
            bw::QuitSignalsBecomeEvents();
            return bw::RunSettingsDialog(places.settings.saveFolder, settings, options.options,
                                         optionsFile, line.gl);
        }
        return RunGame(places, settings, options.options, line, backbox.display);
    } catch (const std::exception& error) {
        Say(std::string("cannot start: ") + error.what());
        return 1;
    }
}
