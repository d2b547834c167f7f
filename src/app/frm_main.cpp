#include "app/frm_main.h"

#include <epoxy/gl.h>

#include <cstdlib>

namespace bw {
namespace {
bool FrameCapLifted() {
    const char* value = std::getenv("BRASSWOOD_UNCAPPED");
    return value && *value && *value != '0';
}
}  // namespace

FrmMain::FrmMain(std::filesystem::path programFolder, GameSettings& settings, Clock& clock)
    : programFolder_(std::move(programFolder)), settings_(settings), clock_(clock),
      pacer_(clock, !FrameCapLifted()) {}

FrmMain::~FrmMain() {
    if (glContext_) SDL_GL_DeleteContext(glContext_);
}

int FrmMain::Load() {
    state_.SpinAngle = 180.0f;
    window_ = std::make_unique<SdlWindow>(WindowOptions{
        .caption = "Brasswood", .clientWidth = 640, .clientHeight = 480, .openGl = true, .fullScreen = true});
    window_->Show();
    window_->Focus();
    state_.AttractMode = true;
    state_.NeedleValue = 107.0f;
    timers_.SetNow(clock_.TickMs());
    EngineRunning = Initialise();
    if (EngineRunning) RunFrameLoop();
    // Start-up failed: release what exists and end quietly.
    return 1;
}

bool FrmMain::Initialise() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    glContext_ = SDL_GL_CreateContext(window_->Handle());
    return glContext_ != nullptr;
}

void FrmMain::RunFrameLoop() {
    while (EngineRunning) {
        Render();
        fps_.EndFrame(clock_, state_.Fps);
        pacer_.WaitForNextFrame();
        MessageStep();
    }
}

void FrmMain::Render() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_->Handle());
}

void FrmMain::MessageStep() {
    PumpEvents(*this);
    timers_.Step(clock_.TickMs());
}

void FrmMain::OnKey(const KeyEvent& key) {
    if (!key.down) {
        const std::int16_t code = key.shift != 0 ? key.shift : key.code;
        if (code == settings_.KeyExit) KillEngine();
    }
}

void FrmMain::OnMouseButton(Uint32, int, bool) {}
void FrmMain::OnFocus(Uint32, bool) {}
void FrmMain::OnCloseRequest(Uint32) { KillEngine(); }
void FrmMain::OnQuit() { KillEngine(); }

void FrmMain::KillEngine() {
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    glContext_ = nullptr;
    window_.reset();
    SDL_Quit();
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace bw
