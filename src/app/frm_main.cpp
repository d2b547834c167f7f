#include "app/frm_main.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "audio/setup_sounds.h"
#include "render/frame.h"

namespace bw {
namespace {

bool FrameCapLifted() {
    const char* value = std::getenv("BRASSWOOD_UNCAPPED");
    return value && *value && *value != '0';
}

// A damaged settings file can leave the resolution or the texture limit at zero, which no
// device can show; start at a size that works and say which setting was replaced.
void ReplaceUnusableSizes(GameSettings& settings, const std::filesystem::path& folder) {
    const auto file = (folder / "bwd.cfg").string();
    const bool usable = settings.ResWidth >= 64 && settings.ResHeight >= 48 &&
                        settings.ResWidth <= 16384 && settings.ResHeight <= 16384;
    if (!usable) {
        std::fprintf(stderr,
                     "brasswood: %s: the resolution %gx%g (lines 1 and 2) cannot be shown; "
                     "using 640x480\n",
                     file.c_str(), static_cast<double>(settings.ResWidth),
                     static_cast<double>(settings.ResHeight));
        settings.ResWidth = 640;
        settings.ResHeight = 480;
    }
    if (!(settings.MaxTexSize >= 1)) {
        std::fprintf(stderr,
                     "brasswood: %s: no texture quality (line 3); using Medium (512 pixels)\n",
                     file.c_str());
        settings.MaxTexSize = 512;
    }
}

}  // namespace

FrmMain::FrmMain(std::filesystem::path programFolder, GameSettings& settings, Clock& clock,
                 std::unique_ptr<SoundChannels> sound, EventTrace& trace)
    : programFolder_(std::move(programFolder)),
      settings_(settings),
      clock_(clock),
      sound_(std::move(sound)),
      trace_(trace),
      pacer_(clock, !FrameCapLifted()),
      cameras_(state_) {
    // The match's periodic timers count from now.
    timers_.SetNow(clock_.TickMs());
    match_ = std::make_unique<Match>(state_, settings_, *sound_, cameras_, timers_,
                                     programFolder_.string());
    match_->SetKillEngine([this] { KillEngine(); });
    match_->SetMouse(&mouse_);
    if (trace_.On())
        match_->SetTrace([this](std::string_view event, std::string_view detail) {
            trace_.Write(event, detail);
        });
}

FrmMain::~FrmMain() = default;

int FrmMain::Load() {
    GlDevice::PrepareWindowAttributes();
    window_ = std::make_unique<SdlWindow>(WindowOptions{.caption = "Brasswood",
                                                        .clientWidth = 640,
                                                        .clientHeight = 480,
                                                        .openGl = true,
                                                        .fullScreen = true});
    window_->Show();
    window_->Focus();
    trace_.Write("window", "");
    match_->StartUp();  // SpinAngle 180, SetupCameras, AttractMode, NeedleValue 107

    EngineRunning = Initialise();

    // The mouse belongs to the game while the window has the focus: its buttons are the guns,
    // and no pointer is drawn over the cabinet.
    mouse_.SetAcquired((SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_INPUT_FOCUS) != 0);
    SDL_ShowCursor(SDL_DISABLE);
    match_->ShowAttractView();
    match_->PlayIntro();
    trace_.Write("ready", "");

    if (EngineRunning) RunFrameLoop();
    // Start-up failed (only an empty cabinet mesh does that): release what exists and end.
    std::fprintf(stderr, "brasswood: cannot start: %s holds nothing to draw\n",
                 (programFolder_ / "models" / "brasswood" / "brasswood.x").c_str());
    device_.reset();
    window_.reset();
    return 1;
}

bool FrmMain::Initialise() {
    ReplaceUnusableSizes(settings_, programFolder_);
    device_ = GlDevice::Create(
        window_->Handle(),
        MakeDeviceParams(settings_.ResWidth, settings_.ResHeight, settings_.AntiAlias));
    ApplyInitialDeviceState(*device_, settings_, transforms_);
    cameras_.SetDevice(device_.get());
    trace_.Write("device", "");
    if (!InitGeometry(*device_, settings_, programFolder_.string(), assets_)) return false;
    trace_.Write("scene", "");
    if (!SetupLights(*device_, lights_)) return false;
    SetupSounds(*sound_, settings_, programFolder_.string());
    ChooseFramePacing();
    return true;
}

// The needle and the attract spin count frames, so the game runs at 60 frames per second:
// on a 60 Hz display vertical sync alone paces it; elsewhere the pacer waits for each slot.
void FrmMain::ChooseFramePacing() {
    if (FrameCapLifted()) {
        SDL_GL_SetSwapInterval(0);
        pacer_.SetEnabled(false);
        return;
    }
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_->Handle());
    const bool sixtyHz = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 &&
                         mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
    if (device_->VsyncOn() && sixtyHz) {
        pacer_.SetEnabled(false);
    } else {
        if (device_->VsyncOn()) SDL_GL_SetSwapInterval(0);
        pacer_.SetEnabled(true);
    }
}

void FrmMain::RunFrameLoop() {
    Device& device = *device_;
    while (EngineRunning) {
        transforms_.WorldMatrix = MatrixMultiply(
            MatrixMultiply(MatrixIdentity(), MatrixRotationY(DegreesToRadians(state_.SpinAngle))),
            MatrixScaling(0.2f, 0.2f, 0.2f));
        device.SetTransform(TransformState::World, transforms_.WorldMatrix);
        device.LightEnable(0, false);
        device.LightEnable(1, false);
        device.LightEnable(2, true);
        device.LightEnable(3, false);
        device.LightEnable(4, true);
        Render(device, assets_, state_, settings_, transforms_);
        trace_.FramePresented();
        fps_.EndFrame(clock_, state_.Fps);
        MessageStep();
    }
}

// Between two frames: window events as they arrive, in arrival order, until the next frame
// slot, then the due timers in their fixed order. The wait for the slot is spent here rather
// than before the step so that a key is handled (and its gun cue started) the moment it
// arrives, not at the next slot; still never while a frame is drawn.
void FrmMain::MessageStep() {
    const std::int64_t due = pacer_.NextSlotUs();
    for (;;) {
        // A timer that a key enables counts from the key.
        timers_.SetNow(clock_.TickMs());
        PumpEvents(*this);
        const std::int64_t remaining = due - clock_.NowUs();
        if (remaining <= 0) break;
        if (remaining > 2000) {
            // Wakes early for the next event, which stays queued for PumpEvents.
            SDL_WaitEventTimeout(nullptr, static_cast<int>((remaining - 1000) / 1000));
        } else {
            clock_.SleepUntilUs(due);
        }
    }
    timers_.Step(clock_.TickMs());
}

void FrmMain::OnKey(const KeyEvent& key) {
    if (trace_.On())
        trace_.Write("key", std::to_string(key.code) + (key.down ? " down" : " up") +
                                (key.repeat ? " repeat" : "") +
                                " shift=" + std::to_string(key.shift));
    if (key.down)
        match_->Form_KeyDown(key.code, key.shift);
    else
        match_->Form_KeyUp(key.code, key.shift);
}

// Each button event is one buffered mouse event, and its notification is handled at once,
// in arrival order with the keys.
void FrmMain::OnMouseButton(Uint32, int button, bool pressed) {
    mouse_.PushButton(button, pressed);
    if (trace_.On()) trace_.Write("mouse", std::to_string(button) + (pressed ? " down" : " up"));
    match_->DirectXEvent8_DXCallback(BufferedMouse::kEventHandle);
}

// The mouse works again when the window gets the focus back.
void FrmMain::OnFocus(Uint32, bool gained) {
    mouse_.SetAcquired(gained);
}
void FrmMain::OnCloseRequest(Uint32) {
    KillEngine();
}
void FrmMain::OnQuit() {
    KillEngine();
}

void FrmMain::KillEngine() {
#if defined(__SANITIZE_ADDRESS__)
    // The process ends without running exit handlers, so the leak check runs here, before the
    // drivers are unloaded (their own allocations would then show as leaks of no module).
    __lsan_do_leak_check();
#endif
    for (int channel = 1; channel <= 6; ++channel) sound_->TerminateEngine(channel);
    device_.reset();
    sound_.reset();  // closes the sound device (a captured mix gets its final header)
    window_.reset();
    trace_.Write("exit", "");
    trace_.Flush();
    SDL_Quit();
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace bw
