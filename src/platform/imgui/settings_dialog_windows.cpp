// The settings dialog and its key capture window drawn with Dear ImGui on two SDL windows, each
// with its own OpenGL and ImGui context; events go to the window named by their windowID. The
// behaviour lives in SettingsDialog (settings_dialog_state.h); this file runs the windows and
// feeds input into it, settings_dialog_pages.cpp draws them.
#include "platform/imgui/settings_dialog_windows.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/gl/gl_context_attributes.h"
#include "platform/imgui/dialog_widgets.h"
#include "platform/imgui/settings_dialog_windows_impl.h"
#include "platform/sdl/sdl_keys.h"
#include "settings/settings_dialog_layout.h"
#include "settings/settings_dialog_state.h"

namespace bw {
namespace {

constexpr const char* kCfgCaption = "Game Settings";
constexpr const char* kDefineCaption = "Press The Key For:  ";
constexpr float kLabel1FontPx = 24.0f * 96.0f / 72.0f;  // 24 point at 96 dots per inch
constexpr Uint32 kIdleWaitMs = 500;                     // redraw at least this often (text caret)
constexpr int kFramesAfterInput = 3;  // a click needs a press frame and a release frame
constexpr Uint32 kTeardownGraceMs = 100;

// The window an event belongs to, 0 for none.
Uint32 EventWindowId(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            return e.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return e.key.windowID;
        case SDL_TEXTEDITING:
            return e.edit.windowID;
        case SDL_TEXTINPUT:
            return e.text.windowID;
        case SDL_MOUSEMOTION:
            return e.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e.button.windowID;
        case SDL_MOUSEWHEEL:
            return e.wheel.windowID;
        default:
            return 0;
    }
}

}  // namespace

SettingsDialogWindows::SettingsDialogWindows(SettingsDialog& dialog, GlApiChoice api)
    : dialog_(dialog),
      glApi_(api),
      cfg_(WindowOptions{kCfgCaption, kLayout.cfgWidth, kLayout.cfgHeight, true}, kLayout.fontPx,
           glApi_),
      define_(WindowOptions{kDefineCaption, kLayout.defineWidth, kLayout.defineHeight, true},
              kLabel1FontPx, glApi_),
      cfgHeight_(kLayout.cfgHeight) {
    if (api == GlApiChoice::Es)
        std::fprintf(stderr, "brasswood: Game Settings: %s\n",
                     EsInUseLine(cfg_.DriverVersion(), {}).c_str());
    cfg_.MakeCurrent();
    ApplyDialogStyle();
    define_.MakeCurrent();
    ApplyDialogStyle();
    SetResolutionBuffer(dialog_.Fields().resolutionText);
    cfg_.Sdl().Show();
    cfg_.Sdl().Focus();
}

void SettingsDialogWindows::Run() {
    int framesToDraw = kFramesAfterInput;
    while (dialog_.State() == SettingsDialog::Outcome::Open) {
        SDL_Event event;
        bool got = framesToDraw > 0 ? SDL_PollEvent(&event) != 0
                                    : SDL_WaitEventTimeout(&event, kIdleWaitMs) != 0;
        while (got) {
            HandleEvent(event);
            framesToDraw = kFramesAfterInput;
            got = SDL_PollEvent(&event) != 0;
        }
        if (dialog_.State() != SettingsDialog::Outcome::Open) break;
        SyncCaptureWindow();
        DrawCfg();
        if (define_.Visible()) DrawDefine();
        SyncCaptureWindow();
        if (framesToDraw > 0) --framesToDraw;
    }
}

void SettingsDialogWindows::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        dialog_.Exit();
        return;
    }
    // Controllers belong to no window: their inputs go to the capture window while it is
    // open.
    controllerEvents_.clear();
    if (controllers_.Translate(e, 0, controllerEvents_)) {
        KeyCapture& define = dialog_.Define();
        for (const InputEvent& input : controllerEvents_) {
            if (input.down)
                define.ControllerDown(input.code);
            else
                define.ControllerUp(input.code);
        }
        return;
    }
    const Uint32 id = EventWindowId(e);
    if (id == cfg_.Id())
        HandleCfgEvent(e);
    else if (id == define_.Id())
        HandleDefineEvent(e);
}

void SettingsDialogWindows::HandleCfgEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        dialog_.Exit();
        return;
    }
    // The text a key types follows its key event; whether it is an access key is the key
    // event's own modifiers: by the time the text is handled, Alt may be up already (a fast
    // Alt+S pumped in one go), and the "s" must not land in the resolution box.
    if (e.type == SDL_KEYDOWN) keyDownWasChord_ = IsAccessKeyChord(e.key.keysym.mod);
    if (e.type == SDL_KEYDOWN && keyDownWasChord_ && !e.key.repeat) {
        if (e.key.keysym.sym == SDLK_s) {
            SaveAndExit();
            return;
        }
        if (e.key.keysym.sym == SDLK_e) {
            dialog_.Exit();
            return;
        }
        if (e.key.keysym.sym == (OnOptionsPage() ? SDLK_b : SDLK_o)) {
            TogglePage();
            return;
        }
    }
    if (e.type == SDL_TEXTINPUT && (keyDownWasChord_ || IsAccessKeyChord(SDL_GetModState())))
        return;  // an access key, not typing
    cfg_.ProcessEvent(e);
}

void SettingsDialogWindows::HandleDefineEvent(const SDL_Event& e) {
    KeyCapture& define = dialog_.Define();
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        define.Close();
    } else if (e.type == SDL_KEYDOWN) {
        // Keys outside the game's key table have no code; they leave the label as it is.
        if (const std::int16_t code = VirtualKeyFromSdl(e.key.keysym.sym); code != 0)
            define.KeyDown(code);
    } else if (e.type == SDL_KEYUP) {
        define.KeyUp();
    }
    define_.ProcessEvent(e);
}

void SettingsDialogWindows::SaveAndExit() {
    dialog_.SaveAndExit();
    if (auto& error = dialog_.SaveError())
        std::fprintf(stderr, "brasswood: %s\n", error->c_str());  // as Say (src/app/say.h)
}

void SettingsDialogWindows::FitCfgHeight(int height) {
    if (height == cfgHeight_) return;
    cfgHeight_ = height;
    SDL_SetWindowSize(cfg_.Sdl().Handle(), kLayout.cfgWidth, height);
}

void SettingsDialogWindows::SyncCaptureWindow() {
    const KeyCapture& define = dialog_.Define();
    if (define.IsOpen() && define.ShowRequests() != shownRequests_) {
        if (!define_.Visible()) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(cfg_.Sdl().Handle(), &x, &y);
            // Over the left half of the dialog, so the "Input" rows stay in sight.
            const Rect& left = kLayout.graphics;
            SDL_SetWindowPosition(define_.Sdl().Handle(),
                                  x + static_cast<int>(left.x + (left.w - kLayout.defineWidth) / 2),
                                  y + (kLayout.cfgHeight - kLayout.defineHeight) / 2);
            define_.Sdl().Show();
        }
        define_.Sdl().Focus();
        shownRequests_ = define.ShowRequests();
    } else if (!define.IsOpen() && define_.Visible()) {
        SDL_HideWindow(define_.Sdl().Handle());
        cfg_.Sdl().Focus();
    }
}

void SettingsDialogWindows::TogglePage() {
    dialog_.ShowPage(OnOptionsPage() ? SettingsDialog::Page::Settings
                                     : SettingsDialog::Page::Options);
}

void SettingsDialogWindows::SetResolutionBuffer(const std::string& text) {
    resBuffer_.fill('\0');
    std::strncpy(resBuffer_.data(), text.c_str(), resBuffer_.size() - 1);
}

int RunSettingsDialog(const std::filesystem::path& programFolder, GameSettings& settings,
                      const GameOptions& options, const std::filesystem::path& optionsReadFile,
                      GlApiChoice api) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "brasswood: Game Settings: cannot start the video system: %s\n",
                     SDL_GetError());
        return 1;
    }
    int status = 0;
    try {
        SettingsDialog dialog(programFolder, settings, options, optionsReadFile);
        SettingsDialogWindows windows(dialog, api);
        windows.Run();
        // SDL_WaitEventTimeout wakes itself with an X event sent over a second connection to
        // one of our windows; if the window is destroyed before the X server has handled that
        // event, Xlib's error handler ends the process with status 1. Let the server catch up.
        SDL_Delay(kTeardownGraceMs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brasswood: Game Settings: %s\n", e.what());
        status = 1;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return status;
}

}  // namespace bw
