#pragma once
// The main window "Brasswood": its load handler runs the start-up sequence and then the frame
// loop for the rest of the program's life.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/fps_sampler.h"
#include "game/game_state.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/frame_pacer.h"
#include "platform/sdl_window.h"
#include "platform/timer.h"
#include "settings/game_settings.h"

namespace bw {

class FrmMain final : public EventListener {
public:
    FrmMain(std::filesystem::path programFolder, GameSettings& settings, Clock& clock);
    ~FrmMain() override;

    // Start-up sequence, then the frame loop. Returns only when start-up failed (status).
    int Load();

    // Stops the sound, releases the device and ends the process with status 0.
    [[noreturn]] void KillEngine();

    // EventListener: the message step.
    void OnKey(const KeyEvent& key) override;
    void OnMouseButton(Uint32 windowId, int button, bool pressed) override;
    void OnFocus(Uint32 windowId, bool gained) override;
    void OnCloseRequest(Uint32 windowId) override;
    void OnQuit() override;

private:
    bool Initialise();
    void RunFrameLoop();
    void Render();
    void MessageStep();

    // Whole process.
    std::filesystem::path programFolder_;
    GameSettings& settings_;
    Clock& clock_;
    FramePacer pacer_;

    // Whole main window.
    std::unique_ptr<SdlWindow> window_;
    SDL_GLContext glContext_ = nullptr;
    TimerSet timers_;
    GameState state_;
    FpsSampler fps_;
    bool EngineRunning = false;
};

}  // namespace bw
