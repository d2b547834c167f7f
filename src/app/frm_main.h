#pragma once
// The main window "Brasswood": its load handler runs the start-up sequence and then the frame
// loop for the rest of the program's life. One thread runs everything; keys, the mouse
// notification and the timers run only in the message step at the end of each frame.
#include <array>
#include <filesystem>
#include <memory>

#include "app/event_trace.h"
#include "app/fps_sampler.h"
#include "audio/sound_channels.h"
#include "game/game_state.h"
#include "game/match.h"
#include "platform/buffered_mouse.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/frame_pacer.h"
#include "platform/gl/gl_device.h"
#include "platform/sdl_window.h"
#include "platform/timer.h"
#include "render/cameras.h"
#include "scene/graphics_device.h"
#include "scene/scene_assets.h"
#include "settings/game_settings.h"

namespace bw {

class FrmMain final : public EventListener {
public:
    FrmMain(std::filesystem::path programFolder, GameSettings& settings, Clock& clock,
            std::unique_ptr<SoundChannels> sound, EventTrace& trace);
    ~FrmMain() override;

    // Start-up sequence, then the frame loop. Returns only when start-up failed (status).
    // A device, mesh or texture that cannot be made throws, naming what failed.
    int Load();

    // Stops the six sound channels, releases the device and ends the process with status 0.
    [[noreturn]] void KillEngine();

    // The message step's events.
    void OnKey(const KeyEvent& key) override;
    void OnMouseButton(Uint32 windowId, int button, bool pressed) override;
    void OnFocus(Uint32 windowId, bool gained) override;
    void OnCloseRequest(Uint32 windowId) override;
    void OnQuit() override;

private:
    bool Initialise();
    void ChooseFramePacing();
    void RunFrameLoop();
    void MessageStep();

    // Whole process.
    std::filesystem::path programFolder_;
    GameSettings& settings_;
    Clock& clock_;
    std::unique_ptr<SoundChannels> sound_;
    EventTrace& trace_;
    FramePacer pacer_;

    // Whole main window: created at start-up, kept until the process ends.
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlDevice> device_;
    TimerSet timers_;
    GameState state_;
    Cameras cameras_;
    std::unique_ptr<Match> match_;
    SceneAssets assets_;
    Transforms transforms_;
    std::array<LightRecord, 5> lights_{};
    BufferedMouse mouse_;
    FpsSampler fps_;
    bool EngineRunning = false;
};

}  // namespace bw
