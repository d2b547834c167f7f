#pragma once
// The main window "Brasswood": its load handler runs the start-up sequence and then the frame
// loop for the rest of the program's life. One thread runs everything; keys, the mouse
// notification and the timers run only in the message step at the end of each frame.
//
// The window is assembled from parts handed in (GameLoopParts): the real program passes the
// SDL window system, the steady clock and the sound device; tests pass the headless window
// system, a virtual clock and stand-ins, and run the same loop frame by frame.
#include <array>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/event_trace.h"
#include "app/fps_sampler.h"
#include "app/operator_menu.h"
#include "core/buffered_mouse.h"
#include "core/clock.h"
#include "core/events.h"
#include "core/frame_pacer.h"
#include "core/sound_channels.h"
#include "core/timer.h"
#include "core/window.h"
#include "game/game_state.h"
#include "game/match.h"
#include "render/backbox_screen.h"
#include "render/cameras.h"
#include "render/still_scene.h"
#include "scene/graphics_device.h"
#include "scene/scene_assets.h"
#include "settings/game_options.h"
#include "settings/game_settings.h"

namespace bw {

class CaptionStation;
class RecordsStation;

// The main window, hidden, and its device, made ahead of the game (OpenMainWindowHidden).
struct MainWindowAhead {
    std::unique_ptr<Window> window;
    std::unique_ptr<Device> device;
};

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
    // The last step of ShutDownAndExit: ends the process with the status. Default: at once, without
    // running exit handlers. Tests throw instead.
    std::function<void(int status)> endProcess;
    // The main window and its device when made ahead; made at start-up otherwise.
    MainWindowAhead ahead;
};

// The main window "Brasswood": full screen, or a window of the back buffer's size.
WindowOptions MainWindowOptions(const GameSettings& settings, bool windowed, int display);

// The settings file messages name: the one read at start, else the program folder's.
std::filesystem::path SettingsFileNamed(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& settingsFile);

// Replaces sizes no device can use (saying so on stderr, naming settingsFile), then makes the
// main window, hidden, and its device. Bringing up the graphics driver is the longest step of
// the start-up; made this way, it runs while the sound opens and the scene is read. Throws as
// GameLoop::Load does.
MainWindowAhead OpenMainWindowHidden(WindowSystem& windows, GameSettings& settings,
                                     const std::filesystem::path& settingsFile, bool windowed,
                                     int display);

class GameLoop final : public EventListener {
public:
    explicit GameLoop(GameLoopParts parts);
    ~GameLoop() override;
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // Start-up sequence, then the frame loop. Returns only when start-up failed (status).
    // A device, mesh or texture that cannot be made throws, naming what failed.
    int Run();

    // The start-up sequence alone; true when the game is ready to run. A device that cannot be made
    // throws before the main window shows (made ahead: when the scene's worker cannot take it).
    bool StartUp();
    // The part of the start-up sequence nobody sees, done ahead while the loading window shows:
    // the main window made hidden, its device, scene, lights and sounds (on a worker thread
    // when the device was made ahead, until StartUp takes the device back). StartUp then goes
    // on from there. Throws as Load does (from StartUp when the worker threw).
    void PrepareWhileHidden();
    // One pass of the frame loop: world transform, light enables, Render, the Fps sample, then
    // the message step (events as they arrive until the next frame slot, then the timers).
    void Frame();

    // Stops the six sound channels, releases the device and ends the process with status 0.
    [[noreturn]] void ShutDownAndExit();

    // The message step's events.
    void OnKey(const InputEvent& key) override;
    void OnMouseButton(const InputEvent& button) override;
    void OnFocus(const InputEvent& focus) override;
    void OnCloseRequest(const InputEvent& close) override;
    void OnQuit(const InputEvent& quit) override;
    void OnController(const InputEvent& input) override;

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
    const OperatorMenu& Menu() const { return *menu_; }
    CaptionStation& Captions() { return *captions_; }
    const FramePacer& Pacer() const { return pacer_; }

private:
    void OpenMainWindow();
    bool Initialise();
    void ChooseFramePacing();
    void MessageStep();
    bool FromMainWindow(const InputEvent& event) const;
    // The operator's menu: opened by the service input in attract mode; while open it takes
    // every input of the main window. True when the input went to the menu.
    bool ToOperatorMenu(const MenuInput& input);
    OperatorMenuHost MenuHost();
    void PlayTestSound(const TestSound& sound);
    void StopTestSounds();
    void MenuClosed();
    void OpenBackbox();
    void OpenBackboxWindow(const std::optional<WindowArea>& area);
    void FollowBackboxMonitor();
    void DrawBackboxFrame();

    // Whole process.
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
    std::unique_ptr<RecordsStation> records_;
    std::unique_ptr<OperatorMenu> menu_;
    // The backbox screen's window and the device's way into it (none without a backbox).
    std::unique_ptr<Window> backbox_;
    std::unique_ptr<WindowTarget> backboxTarget_;
    std::unique_ptr<MonitorWatch> backboxMonitor_;  // its monitor switched off and on again
    MenuView menuView_;
    std::optional<SoundGroup> testCueGroup_;  // what the sound test plays on the cue channel
    bool testMusic_ = false;
    // Inputs the menu took the press of, until their release (which is the menu's too).
    std::vector<std::pair<MenuInput::Kind, int>> menuHeld_;
    std::unique_ptr<CaptionStation> captions_;
    SceneAssets assets_;
    Transforms transforms_;
    StillScene still_;            // the scene's picture while the view stands still
    std::string backboxContent_;  // what the backbox's last picture shows
    BackboxFonts backboxFonts_;   // sized for the backbox's monitor
    std::array<LightRecord, 5> lights_{};
    BufferedMouse mouse_;
    FpsSampler fps_;
    std::int64_t drawCostUs_ = 0;   // drawing and presenting the last frame took this long
    std::optional<bool> prepared_;  // what Initialise gave when it ran ahead
    std::future<bool> preparing_;   // Initialise running ahead on a worker
    std::future<void> deviceHeld_;  // that worker took the device (or why it could not)
};

}  // namespace bw
