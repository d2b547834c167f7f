// The game loop's start-up: the main window, its device and scene (on a worker while the
// loading window shows, when the window was made ahead), the lights and sounds, the pacing,
// the backbox, and the intro.
#include <cstdio>

#include "app/game_loop.h"
#include "app/records_station.h"
#include "app/say.h"
#include "audio/setup_sounds.h"

namespace bw {

int GameLoop::Run() {
    if (StartUp()) {
        for (;;) Frame();
    }
    // Start-up failed (only an empty cabinet mesh does that): release what exists and end.
    Say("cannot start: " +
        (parts_.programFolder / "models" / "brasswood" / "brasswood.x").string() +
        " holds nothing to draw");
    device_.reset();
    window_.reset();
    return 1;
}

void GameLoop::OpenMainWindow() {
    if (window_) return;
    if (parts_.ahead.window) {
        window_ = std::move(parts_.ahead.window);
        return;
    }
    ReplaceUnusableSizesAndSay(settings_,
                               SettingsFileNamed(parts_.programFolder, parts_.settingsFile));
    window_ =
        parts_.windows->OpenWindow(MainWindowOptions(settings_, parts_.windowed, parts_.display));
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
    backbox_.Open(BackboxScene());
    if (options_.attractSounds) match_->PlayIntro();
    trace_.Write("ready", "");
    return true;
}

// Made ahead, this runs on the start-up's worker, which holds the device meanwhile.
bool GameLoop::Initialise() {
    device_ = parts_.ahead.device
                  ? std::move(parts_.ahead.device)
                  : parts_.windows->CreateDevice(
                        *window_, MakeDeviceParams(settings_.ResWidth, settings_.ResHeight,
                                                   settings_.AntiAlias));
    ApplyInitialDeviceState(*device_, settings_, transforms_);
    cameras_.SetDevice(device_.get());
    trace_.Write("device", "");
    if (!parts_.loadScene(*device_, assets_)) return false;
    trace_.Write("scene", "");
    records_->CreateOverlay(*device_, *parts_.assetReader);
    if (!SetupLights(*device_, lights_)) return false;
    SwitchOnSceneLights(*device_);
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

}  // namespace bw
