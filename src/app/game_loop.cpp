#include "app/game_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/caption_station.h"
#include "app/records_station.h"
#include "audio/setup_sounds.h"
#include "core/sound_files.h"
#include "render/backbox_screen.h"
#include "render/frame.h"
#include "render/hud.h"
#include "settings/options_file.h"
#include "settings/settings_file.h"
#include "settings/usable_settings.h"

namespace bw {

WindowOptions MainWindowOptions(const GameSettings& settings, bool windowed, int display) {
    // Out of full screen the window shows the back buffer at its own size.
    const DeviceParams size =
        MakeDeviceParams(settings.ResWidth, settings.ResHeight, settings.AntiAlias);
    const bool usable = UsableSize(static_cast<float>(size.width), static_cast<float>(size.height));
    return WindowOptions{.caption = "Brasswood",
                         .clientWidth = usable ? size.width : 640,
                         .clientHeight = usable ? size.height : 480,
                         .openGl = true,
                         .fullScreen = !windowed,
                         .resizable = true,
                         .display = display};
}

std::filesystem::path SettingsFileNamed(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& settingsFile) {
    return settingsFile.empty() ? programFolder / kSettingsFileName : settingsFile;
}

namespace {
void SayReplacedSizes(GameSettings& settings, const std::filesystem::path& cfgFile) {
    for (const std::string& message : ReplaceUnusableSizes(settings, cfgFile))
        std::fprintf(stderr, "brasswood: %s\n", message.c_str());
}
}  // namespace

MainWindowAhead OpenMainWindowHidden(WindowSystem& windows, GameSettings& settings,
                                     const std::filesystem::path& settingsFile, bool windowed,
                                     int display) {
    SayReplacedSizes(settings, settingsFile);
    MainWindowAhead ahead;
    ahead.window = windows.OpenWindow(MainWindowOptions(settings, windowed, display));
    ahead.device = windows.CreateDevice(
        *ahead.window, MakeDeviceParams(settings.ResWidth, settings.ResHeight, settings.AntiAlias));
    return ahead;
}

GameLoop::GameLoop(GameLoopParts parts)
    : parts_(std::move(parts)),
      settings_(*parts_.settings),
      options_(parts_.options),
      clock_(*parts_.clock),
      sound_(std::move(parts_.sound)),
      trace_(*parts_.trace),
      pacer_(clock_, parts_.frameCap),
      cameras_(state_) {
    if (!parts_.loadScene) {
        parts_.loadScene = [this](Device& device, SceneAssets& assets) {
            return LoadSceneAssets(device, settings_, parts_.programFolder.string(), assets);
        };
    }
    if (!parts_.endProcess) parts_.endProcess = [](int status) { std::_Exit(status); };
    // The match's periodic timers count from now.
    timers_.SetNow(clock_.TickMs());
    match_ = std::make_unique<Match>(state_, settings_, *sound_, cameras_, timers_,
                                     parts_.programFolder.string());
    match_->SetExitKeyAction([this] { ShutDownAndExit(); });
    match_->SetMouse(&mouse_);
    match_->SetClock(&clock_);
    captions_ = std::make_unique<CaptionStation>(
        SoundFxPath(parts_.programFolder.string(), kCaptionsFileName), clock_, *sound_);
    match_->SetCueHook(
        [this](std::string_view soundFx, SoundGroup group) { captions_->OnCue(soundFx, group); });
    SetOptions(options_);
    records_ = std::make_unique<RecordsStation>(parts_.recordsFolder, parts_.historyFolder,
                                                settings_, state_, clock_, *match_);
    menu_ = std::make_unique<OperatorMenu>(settings_, MenuHost());
    if (trace_.On())
        match_->SetTrace([this](std::string_view event, std::string_view detail) {
            trace_.Write(event, detail);
        });
}

GameLoop::~GameLoop() = default;

void GameLoop::SetOptions(const GameOptions& options) {
    options_ = options;
    state_.coinRules = {.freePlay = options.freePlay, .coinsPerCredit = options.coinsPerCredit};
    const SoundVolumes volumes{.music = options.volumeMusic,
                               .announcer = options.volumeAnnouncer,
                               .effects = options.volumeEffects};
    match_->SetVolumes(volumes);
    match_->SetVisualBell(options.visualBell);
    captions_->SetOn(options.captions);
    // A sound test's cue playing now is heard at its group's new volume at once.
    if (testCueGroup_) sound_->SetChannelGain(Channel::Cue, volumes.Gain(*testCueGroup_));
}

namespace {
// The bookkeeping page's figures.
std::vector<MenuLine> BookkeepingLines(const BookkeepingView& books) {
    const auto count = [](std::int64_t n) { return std::to_string(n); };
    char median[32] = "-";
    if (books.medianDrawMs) std::snprintf(median, sizeof median, "%.0f ms", *books.medianDrawMs);
    char played[48];
    std::snprintf(played, sizeof played, "%lld h %02lld min %02lld s",
                  static_cast<long long>(books.playSeconds / 3600),
                  static_cast<long long>(books.playSeconds / 60 % 60),
                  static_cast<long long>(books.playSeconds % 60));
    return {{.label = "Coins", .value = count(books.coins)},
            {.label = "Credits given", .value = count(books.credits)},
            {.label = "One-player games", .value = count(books.onePlayerGames)},
            {.label = "Two-player games", .value = count(books.twoPlayerGames)},
            {.label = "Rounds", .value = count(books.rounds)},
            {.label = "Draws on record", .value = count(books.draws)},
            {.label = "Median draw", .value = median},
            {.label = "Play time", .value = played},
            {.label = "Counted since", .value = books.since.empty() ? "-" : books.since}};
}
}  // namespace

OperatorMenuHost GameLoop::MenuHost() {
    return OperatorMenuHost{
        .applyOptions = [this](const GameOptions& options) { SetOptions(options); },
        .playSound = [this](const TestSound& sound) { PlayTestSound(sound); },
        .stopSounds = [this] { StopTestSounds(); },
        .bookkeeping = [this] { return BookkeepingLines(records_->Books().View()); },
        .resetBookkeeping = [this] { return records_->ResetBookkeeping(); },
        .tableEntries = [this] { return records_->Desk().Table().Entries().size(); },
        .clearTable = [this] { return records_->Desk().ClearTable(); },
        .trace = [this](const std::string& event) { trace_.Write("menu", event); },
    };
}

// Each cue on its own channel, at its group's volume, whatever bwd.cfg switches off: the
// operator hears what the cabinet would play. The music starts and stops in turn.
void GameLoop::PlayTestSound(const TestSound& sound) {
    const SoundVolumes volumes{.music = options_.volumeMusic,
                               .announcer = options_.volumeAnnouncer,
                               .effects = options_.volumeEffects};
    if (sound.channel == Channel::Music && testMusic_) {
        sound_->StopMP3(Channel::Music);
        testMusic_ = false;
        return;
    }
    sound_->SetChannelGain(sound.channel, volumes.Gain(sound.group));
    sound_->LoadMP3(sound.channel, (parts_.programFolder / sound.file).string());
    sound_->PlayMP3(sound.channel);
    if (sound.channel == Channel::Cue) testCueGroup_ = sound.group;
    if (sound.channel == Channel::Music) testMusic_ = true;
}

void GameLoop::StopTestSounds() {
    for (const Channel channel : {Channel::Cue, Channel::P1Cock, Channel::P1Shot})
        sound_->StopMP3(channel);
    if (testMusic_) sound_->StopMP3(Channel::Music);
    testMusic_ = false;
    testCueGroup_.reset();
}

// Options changed in the menu are saved as it closes; a file that cannot be written is said,
// and the options stay in force for this run.
void GameLoop::MenuClosed() {
    SetOptions(menu_->Options());
    if (!menu_->OptionsChanged() || parts_.optionsSaveFile.empty()) return;
    std::error_code ignored;  // a folder that cannot be made is said by the save below
    std::filesystem::create_directories(parts_.optionsSaveFile.parent_path(), ignored);
    if (auto why = SaveOptions(parts_.optionsReadFile, parts_.optionsSaveFile, options_)) {
        std::fprintf(stderr, "brasswood: %s\n", why->c_str());
        return;
    }
    parts_.optionsReadFile = parts_.optionsSaveFile;
}

bool GameLoop::ToOperatorMenu(const MenuInput& input) {
    const std::uint32_t now = clock_.TickMs();
    // An input pressed while the menu was open is the menu's until it is released: the Escape
    // that closes the menu must not reach the match as the exit key's release.
    const std::pair<MenuInput::Kind, int> which{input.kind, input.code};
    const auto held = std::find(menuHeld_.begin(), menuHeld_.end(), which);
    if (!menu_->IsOpen() && !input.down && held != menuHeld_.end()) {
        menuHeld_.erase(held);
        return true;
    }
    if (!menu_->IsOpen()) {
        const bool service = input.kind != MenuInput::Kind::MouseButton && input.down &&
                             !input.repeat && input.code == options_.serviceInput;
        if (!service || !state_.AttractMode || match_->State() != MatchState::Attract) return false;
        menu_->Open(options_, now);
    } else if (menu_->OnInput(input, now)) {
        MenuClosed();
    }
    if (input.down && held == menuHeld_.end()) menuHeld_.push_back(which);
    if (!input.down && held != menuHeld_.end()) menuHeld_.erase(held);
    return true;
}

int GameLoop::Run() {
    if (StartUp()) {
        for (;;) Frame();
    }
    // Start-up failed (only an empty cabinet mesh does that): release what exists and end.
    std::fprintf(stderr, "brasswood: cannot start: %s holds nothing to draw\n",
                 (parts_.programFolder / "models" / "brasswood" / "brasswood.x").c_str());
    device_.reset();
    window_.reset();
    return 1;
}

void GameLoop::OpenMainWindow() {
    if (window_) return;
    window_ = parts_.ahead.window ? std::move(parts_.ahead.window)
                                  : parts_.windows->OpenWindow(MainWindowOptions(
                                        settings_, parts_.windowed, parts_.display));
}

void GameLoop::PrepareWhileHidden() {
    OpenMainWindow();
    if (!parts_.ahead.device) {
        prepared_ = Initialise();
        return;
    }
    // The scene is put on the device by a worker while this thread runs the loading window
    // and then shows the main window (which waits for a window manager's answer); StartUp
    // takes the device back before anything else uses it.
    parts_.ahead.device->ReleaseFromThisThread();
    auto taken = std::make_shared<std::promise<void>>();
    deviceHeld_ = taken->get_future();
    preparing_ = std::async(std::launch::async, [this, taken] {
        // Holds the device while the worker runs, and lets it go however the worker ends;
        // says at once whether it could take it.
        struct Held {
            Device& device;
            Held(Device& d, std::promise<void>& taken) : device(d) {
                try {
                    device.TakeToThisThread();
                } catch (...) {
                    taken.set_exception(std::current_exception());
                    throw;
                }
                taken.set_value();
            }
            ~Held() { device.ReleaseFromThisThread(); }
        } held(*parts_.ahead.device, *taken);
        const bool ready = Initialise();
        if (ready) {
            // A first, empty frame: the window's buffers are made at the first present (tens
            // of ms on a software renderer), here rather than at the first frame of the game.
            // The window is not shown yet, or shows this black frame.
            held.device.Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
            held.device.BeginScene();
            held.device.EndScene();
            held.device.Present();
        }
        return ready;
    });
}

bool GameLoop::StartUp() {
    OpenMainWindow();
    // A device that cannot be made is said before the window shows, while the screen is still
    // the player's. Made here, the device and the scene come first; made ahead, the device
    // has been taken by the scene's worker, which goes on while SDL shows the window.
    if (deviceHeld_.valid()) {
        deviceHeld_.get();  // throws when the worker could not take the device
    } else if (!prepared_) {
        prepared_ = Initialise();
    }
    if (prepared_ && !*prepared_) return false;
    window_->Show();
    window_->Focus();
    trace_.Write("window", "");
    if (preparing_.valid()) {
        prepared_ = preparing_.get();  // throws what Initialise threw
        device_->TakeToThisThread();
    }
    if (!*prepared_) return false;
    match_->StartUp();  // SpinAngle 180, SetupCameras, AttractMode, NeedleValue 107
    ChooseFramePacing();

    // The mouse belongs to the game while the window has the focus: its buttons are the guns,
    // and no pointer is drawn over the cabinet.
    mouse_.SetAcquired(window_->HasInputFocus());
    window_->ShowCursor(false);
    match_->ShowAttractView();
    OpenBackbox();
    if (options_.attractSounds) match_->PlayIntro();
    trace_.Write("ready", "");
    return true;
}

// The backbox opens full screen on its monitor without taking the focus from the main window,
// which keeps the keyboard and the pointer.
void GameLoop::OpenBackbox() {
    if (parts_.backboxDisplay < 0 || backbox_) return;
    backboxMonitor_ = parts_.windows->WatchMonitor(parts_.backboxDisplay);
    OpenBackboxWindow(std::nullopt);
}

void GameLoop::OpenBackboxWindow(const std::optional<WindowArea>& area) {
    try {
        backbox_ = parts_.windows->OpenWindow({.caption = "Brasswood Backbox",
                                               .clientWidth = area ? area->width : 640,
                                               .clientHeight = area ? area->height : 200,
                                               .fullScreen = true,
                                               .display = parts_.backboxDisplay,
                                               .borderless = true,
                                               .area = area});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brasswood: no backbox screen: %s\n", error.what());
        backboxMonitor_.reset();
        return;
    }
    backboxTarget_ = parts_.windows->CreateWindowTarget(*device_, *backbox_);
    if (!backboxTarget_) {
        std::fprintf(stderr,
                     "brasswood: no backbox screen: the device cannot draw a second "
                     "window\n");
        backbox_.reset();
        backboxMonitor_.reset();
        return;
    }
    backbox_->Show();
    backboxContent_.clear();
    window_->Focus();
    window_->KeepPointer(true);
    int w = 0, h = 0;
    if (backboxTarget_->Begin(w, h)) backboxTarget_->Present();
    EnterSceneMode(*device_, state_, settings_, transforms_);
    trace_.Write("backbox", "display=" + std::to_string(parts_.backboxDisplay) +
                                " size=" + std::to_string(w) + "x" + std::to_string(h));
}

// The backbox's monitor switched off or unplugged: the window goes and the game plays on;
// back on, the backbox opens there again.
void GameLoop::FollowBackboxMonitor() {
    if (!backboxMonitor_) return;
    const bool on = backboxMonitor_->On();
    if (backbox_ && !on) {
        backboxTarget_.reset();
        backbox_.reset();
        backboxContent_.clear();
        window_->Focus();
        window_->KeepPointer(false);
        trace_.Write("backbox", "gone");
    } else if (!backbox_ && on) {
        OpenBackboxWindow(backboxMonitor_->Area());
    }
}

void GameLoop::DrawBackboxFrame() {
    FollowBackboxMonitor();
    if (!backboxTarget_) return;
    int w = 0, h = 0;
    if (!backboxTarget_->Begin(w, h)) return;
    const BackboxFrame frame{.width = w,
                             .height = h,
                             .rotation = parts_.backboxRotation,
                             .nowMs = clock_.TickMs(),
                             .table = &records_->Desk().Table(),
                             .fonts = backboxFonts_.For(*device_, w, h, parts_.backboxRotation)};
    if (DrawBackboxIfChanged(*device_, assets_, state_, frame, backboxContent_)) {
        backboxTarget_->Present();
        // The next frame starts in scene mode, as the main frame leaves it.
        EnterSceneMode(*device_, state_, settings_, transforms_);
    } else {
        backboxTarget_->PresentAgain();
    }
    trace_.BackboxPresented();
}

bool GameLoop::Initialise() {
    if (parts_.ahead.device) {
        device_ = std::move(parts_.ahead.device);
    } else {
        SayReplacedSizes(settings_, SettingsFileNamed(parts_.programFolder, parts_.settingsFile));
        device_ = parts_.windows->CreateDevice(
            *window_,
            MakeDeviceParams(settings_.ResWidth, settings_.ResHeight, settings_.AntiAlias));
    }
    ApplyInitialDeviceState(*device_, settings_, transforms_);
    cameras_.SetDevice(device_.get());
    trace_.Write("device", "");
    if (!parts_.loadScene(*device_, assets_)) return false;
    trace_.Write("scene", "");
    records_->CreateOverlay(*device_);
    if (!SetupLights(*device_, lights_)) return false;
    SetupSounds(*sound_, settings_, parts_.programFolder.string());
    return true;
}

// The pacer holds the loop to 60 frames per second whatever the display does: a driver may
// accept vertical sync and still not wait. On a 60 Hz display vertical sync is asked for as
// well, so frames also line up with the display.
void GameLoop::ChooseFramePacing() {
    if (!parts_.frameCap) {
        window_->SetSwapInterval(0);
        pacer_.SetEnabled(false);
        return;
    }
    const int hz = window_->RefreshRateHz();
    const bool sixtyHz = hz >= 59 && hz <= 61;
    if (!sixtyHz || !window_->SetSwapInterval(1)) window_->SetSwapInterval(0);
    pacer_.SetEnabled(true);
}

void GameLoop::Frame() {
    Device& device = *device_;
    transforms_.WorldMatrix = MatrixMultiply(
        MatrixMultiply(MatrixIdentity(), MatrixRotationY(DegreesToRadians(state_.SpinAngle))),
        MatrixScaling(0.2f, 0.2f, 0.2f));
    device.SetTransform(TransformState::World, transforms_.WorldMatrix);
    device.LightEnable(0, false);
    device.LightEnable(1, false);
    device.LightEnable(2, true);
    device.LightEnable(3, false);
    device.LightEnable(4, true);
    // The needle shows the time at which this frame will be seen: now plus what drawing and
    // presenting took last time.
    const std::int64_t drawStartUs = clock_.NowUs();
    match_->UpdateNeedle(drawStartUs + drawCostUs_);
    menu_->Tick(clock_.TickMs());
    RecordsFrame records = *records_->Frame();
    if (menu_->IsOpen()) {
        menuView_ = menu_->View();
        records.menu = &menuView_;
    }
    Render(device, assets_, state_, settings_, transforms_, &records, captions_->Frame(), &still_);
    DrawBackboxFrame();
    const std::int64_t presentedUs = clock_.NowUs();
    drawCostUs_ = presentedUs - drawStartUs;
    match_->FramePresented(presentedUs);
    trace_.FramePresented();
    fps_.EndFrame(clock_, state_.Fps);
    MessageStep();
}

// Between two frames: window events as they arrive, in arrival order, until the next frame
// slot, then the due timers in their fixed order. The wait for the slot is spent here rather
// than before the step so that a key is handled (and its gun cue started) the moment it
// arrives, not at the next slot; still never while a frame is drawn. Under vertical sync the
// next frame starts its drawing time before its slot (see FramePacer).
void GameLoop::MessageStep() {
    EventSource& events = parts_.windows->Events();
    const bool vsync = window_->SwapInterval() == 1;
    const std::int64_t due = pacer_.NextSlotUs(vsync ? drawCostUs_ : 0);
    for (;;) {
        // A timer that a key enables counts from the key.
        timers_.SetNow(clock_.TickMs());
        PumpEvents(events, *this);
        const std::int64_t remaining = due - clock_.NowUs();
        if (remaining <= 0) break;
        events.WaitForEvent(remaining);
    }
    timers_.Step(clock_.TickMs());
}

bool GameLoop::FromMainWindow(const InputEvent& event) const {
    return window_ != nullptr && event.windowId == window_->Id();
}

void GameLoop::OnKey(const InputEvent& key) {
    if (!FromMainWindow(key)) return;
    // Alt+Enter switches between full screen and a window; it is no key of the cabinet's.
    constexpr std::int16_t kEnter = 13, kAlt = 4;
    if (key.code == kEnter && (key.shift & kAlt) != 0 && key.down) {
        if (!key.repeat) {
            window_->SetFullScreen(!window_->FullScreen());
            if (backbox_) window_->KeepPointer(true);  // the window's new size
        }
        return;
    }
    if (trace_.On())
        trace_.Write("key", std::to_string(key.code) + (key.down ? " down" : " up") +
                                (key.repeat ? " repeat" : "") +
                                " shift=" + std::to_string(key.shift) +
                                " event_us=" + std::to_string(key.timeUs) +
                                " stamp=" + std::string(StampSourceName(key.stamp)));
    if (ToOperatorMenu({.kind = MenuInput::Kind::Key,
                        .code = key.code,
                        .down = key.down,
                        .repeat = key.repeat}))
        return;
    match_->SetInputTime(key.timeUs);
    records_->OnKey(key);
    if (key.down)
        match_->OnKeyDown(key.code, key.shift);
    else
        match_->OnKeyUp(key.code, key.shift);
    match_->SetInputTime(Match::kNoTime);
}

// A controller input bound to an action acts exactly as that action's key, with no modifier;
// like keys, only while the main window has the input focus.
void GameLoop::OnController(const InputEvent& input) {
    if (window_ == nullptr || !window_->HasInputFocus()) return;
    if (trace_.On())
        trace_.Write("pad", std::to_string(input.code) + (input.down ? " down" : " up") +
                                " event_us=" + std::to_string(input.timeUs) +
                                " stamp=" + std::string(StampSourceName(input.stamp)));
    if (ToOperatorMenu({.kind = MenuInput::Kind::Controller,
                        .code = input.code,
                        .down = input.down,
                        .repeat = input.repeat}))
        return;
    // A controller input is the key it stands for, with no modifier.
    match_->SetInputTime(input.timeUs);
    if (input.down)
        match_->OnKeyDown(input.code, 0);
    else
        match_->OnKeyUp(input.code, 0);
    match_->SetInputTime(Match::kNoTime);
    records_->OnKey(input);
}

// Each button event is one buffered mouse event, and its notification is handled at once,
// in arrival order with the keys.
void GameLoop::OnMouseButton(const InputEvent& button) {
    if (!FromMainWindow(button)) return;
    if (ToOperatorMenu(
            {.kind = MenuInput::Kind::MouseButton, .code = button.button, .down = button.down}))
        return;
    mouse_.PushButton(button.button, button.down);
    records_->OnMouseButton(button);
    if (trace_.On())
        trace_.Write("mouse", std::to_string(button.button) + (button.down ? " down" : " up") +
                                  " event_us=" + std::to_string(button.timeUs) +
                                  " stamp=" + std::string(StampSourceName(button.stamp)));
    match_->SetInputTime(button.timeUs);
    match_->DrainMouseButtons();
    match_->SetInputTime(Match::kNoTime);
}

// The mouse works again when the main window gets the focus back.
void GameLoop::OnFocus(const InputEvent& focus) {
    if (FromMainWindow(focus)) mouse_.SetAcquired(focus.down);
    // A click on the backbox gives the focus straight back: the players' keys go to the game.
    if (backbox_ && focus.windowId == backbox_->Id() && focus.down && window_) window_->Focus();
}

// The main window's close box ends the game; the loading window's only hides that window.
void GameLoop::OnCloseRequest(const InputEvent& close) {
    if (FromMainWindow(close)) ShutDownAndExit();
    if (parts_.loadingWindow != nullptr && close.windowId == parts_.loadingWindow->Id())
        parts_.loadingWindow->Hide();
}

void GameLoop::OnQuit(const InputEvent&) {
    ShutDownAndExit();
}

void GameLoop::ShutDownAndExit() {
    if (records_) records_->Close();
    for (Channel channel : kAllChannels) sound_->Release(channel);
    backboxTarget_.reset();
    backbox_.reset();
    backboxMonitor_.reset();
    device_.reset();
    sound_.reset();  // closes the sound device (a captured mix gets its final header)
    window_.reset();
    trace_.Write("exit", "");
    trace_.Flush();
    std::fflush(nullptr);
    parts_.endProcess(0);
    std::_Exit(0);
}

}  // namespace bw
