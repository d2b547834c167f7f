#pragma once
// The game's loop: it starts up the cabinet (the main window, its device and scene, the sound,
// the records, the backbox) and then runs frame after frame for the rest of the program's
// life. Each frame draws, then spends the time until the next frame's slot in the message
// step: window events as they arrive (input_router.h), then the match's timers. The match,
// the drawing and the timers run on the loop's thread alone; the scene may be put on the
// device by a worker during start-up (PrepareWhileHidden), and the sound and window systems
// run threads of their own.
//
// The loop is assembled from parts handed in (GameLoopParts): the real program passes the SDL
// window system, the steady clock and the sound device; tests pass the headless window system,
// a virtual clock and stand-ins, and run the same loop frame by frame.
#include <array>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "app/backbox_host.h"
#include "app/event_trace.h"
#include "app/fps_sampler.h"
#include "app/input_router.h"
#include "app/main_window.h"
#include "app/menu_station.h"
#include "core/asset_reader.h"
#include "core/buffered_mouse.h"
#include "core/clock.h"
#include "core/events.h"
#include "core/frame_pacer.h"
#include "core/sound_channels.h"
#include "core/timer.h"
#include "core/window.h"
#include "files/save_queue.h"
#include "game/game_state.h"
#include "game/match.h"
#include "platform/assets/file_asset_reader.h"
#include "render/cameras.h"
#include "render/still_scene.h"
#include "scene/graphics_device.h"
#include "scene/scene_assets.h"
#include "settings/game_options.h"
#include "settings/game_settings.h"

namespace bw {

class CaptionStation;
class RecordsStation;

struct GameLoopParts {
    std::filesystem::path programFolder;  // data paths start here
    std::filesystem::path settingsFile;   // the bwd.cfg read at start (named in messages)
    GameSettings* settings = nullptr;
    GameOptions options;  // the operator's options (options.ini)
    // Where the operator's menu saves changed options: the file read at start and the one to
    // write (options_file.h). An empty save file keeps them for this run only.
    std::filesystem::path optionsReadFile, optionsSaveFile;
    Clock* clock = nullptr;
    WindowSystem* windows = nullptr;
    std::unique_ptr<SoundChannels> sound;
    EventTrace* trace = nullptr;
    // Where the table of fastest draws and the draw history are kept (empty: not kept).
    std::filesystem::path recordsFolder, historyFolder;
    // Another window of the program (the loading window): its events never reach the match;
    // its close box hides it. May be null.
    Window* loadingWindow = nullptr;
    // Holds the loop at 60 frames per second (off only for benchmarks).
    bool frameCap = true;
    // Start in a window of the back buffer's size instead of full screen; the monitor to open
    // on (-1: the default one). Alt+Enter switches between the two while the game runs.
    bool windowed = false;
    int display = -1;
    // The backbox screen: the monitor it opens on full screen (-1: none), and how far its
    // picture is turned clockwise (0, 90, 180, 270).
    int backboxDisplay = -1;
    int backboxRotation = 0;
    // Loads the scene onto the device; returns false for a cabinet with nothing to draw.
    // Default: the meshes and pictures below programFolder.
    std::function<bool(Device&, SceneAssets&)> loadScene;
    // The last step of ShutDownAndExit: ends the process with the status. Default: at once,
    // without running exit handlers. Tests throw instead.
    std::function<void(int status)> endProcess;
    // The main window and its device when made ahead; made at start-up otherwise.
    MainWindowAhead ahead;
    // Reads the meshes, pictures and fonts. Default: from the files, as the game does.
    const AssetReader* assetReader = nullptr;
    // Writes the records, the bookkeeping and the options. Default: each save at once on the
    // loop's thread (tests in virtual time); the game hands in its writer thread.
    std::unique_ptr<SaveQueue> saves;
};

class GameLoop {
public:
    explicit GameLoop(GameLoopParts parts);
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // Start-up sequence, then the frame loop. Returns only when start-up failed (status).
    // A device, mesh or texture that cannot be made throws, naming what failed.
    int Run();

    // The start-up sequence alone; true when the game is ready to run. A device that cannot be
    // made throws before the main window shows (made ahead: when the scene's worker cannot
    // take it).
    bool StartUp();
    // The part of the start-up sequence nobody sees, done ahead while the loading window shows:
    // the main window made hidden, its device, scene, lights and sounds (on a worker thread
    // when the device was made ahead, until StartUp takes the device back). StartUp then goes
    // on from there. Throws as Run does (from StartUp when the worker threw).
    void PrepareWhileHidden();
    // One pass of the loop: the frame drawn and presented (and the backbox's), the Fps sample,
    // then the message step (events as they arrive until the next frame slot, then the timers).
    void Frame();

    // Saves the records, stops the six sound channels, releases the device and the windows and
    // ends the process with status 0.
    [[noreturn]] void ShutDownAndExit();

    // The operator's options: the coin rules, the sound volumes and the captions take effect
    // at once (the intro's attract_sounds at the next start).
    void SetOptions(const GameOptions& options);
    const GameOptions& Options() const { return options_; }

    // The program's other window, once it exists (see GameLoopParts::loadingWindow).
    void SetLoadingWindow(Window* window) { parts_.loadingWindow = window; }

    // For tests and the trace: what the loop works on.
    Match& GetMatch() { return *match_; }
    GameState& State() { return state_; }
    Cameras& GetCameras() { return cameras_; }
    TimerSet& Timers() { return timers_; }
    Window* MainWindow() { return window_.get(); }
    Device* GetDevice() { return device_.get(); }
    SoundChannels& Sound() { return *sound_; }
    BufferedMouse& Mouse() { return mouse_; }
    RecordsStation& Records() { return *records_; }
    const OperatorMenu& Menu() const { return menu_->Menu(); }
    CaptionStation& Captions() { return *captions_; }
    const FramePacer& Pacer() const { return pacer_; }

private:
    // Start-up (game_loop_start_up.cpp).
    void OpenMainWindow();
    bool Initialise();
    void ChooseFramePacing();
    // The frame.
    void MessageStep();
    BackboxHost::Scene BackboxScene();

    // Whole process.
    FileAssetReader fileReader_;  // when the parts name no reader
    GameLoopParts parts_;
    GameSettings& settings_;
    GameOptions options_;
    Clock& clock_;
    std::unique_ptr<SoundChannels> sound_;
    EventTrace& trace_;
    FramePacer pacer_;

    // Whole main window: created at start-up, kept until the process ends.
    std::unique_ptr<Window> window_;
    std::unique_ptr<Device> device_;
    TimerSet timers_;
    GameState state_;
    Cameras cameras_;
    std::unique_ptr<Match> match_;
    std::unique_ptr<CaptionStation> captions_;
    std::unique_ptr<RecordsStation> records_;
    std::unique_ptr<MenuStation> menu_;
    BackboxHost backbox_;
    std::unique_ptr<InputRouter> input_;
    SceneAssets assets_;
    Transforms transforms_;
    StillScene still_;  // the scene's picture while the view stands still
    std::array<LightRecord, 5> lights_{};
    BufferedMouse mouse_;
    FpsSampler fps_;
    std::int64_t drawCostUs_ = 0;   // drawing and presenting the last frame took this long
    std::optional<bool> prepared_;  // what Initialise gave when it ran ahead
    std::future<bool> preparing_;   // Initialise running ahead on a worker
    std::future<void> deviceHeld_;  // that worker took the device (or why it could not)
};

}  // namespace bw
