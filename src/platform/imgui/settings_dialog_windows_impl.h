#pragma once
// The settings dialog's two windows, shared by the files that run them
// (settings_dialog_windows.cpp: the event loop, the capture window's comings and goings) and
// draw them (settings_dialog_pages.cpp: the pages, the buttons under them, the captured key).
#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "core/events.h"
#include "platform/imgui/imgui_window.h"
#include "platform/sdl/sdl_controllers.h"
#include "settings/settings_dialog_state.h"

namespace bw {

class SettingsDialogWindows {
public:
    // api: the kinds of OpenGL context the windows may have (see ImGuiWindow).
    SettingsDialogWindows(SettingsDialog& dialog, GlApiChoice api);

    // Runs until the player saves or leaves.
    void Run();

private:
    void HandleEvent(const SDL_Event& e);
    void HandleCfgEvent(const SDL_Event& e);
    void HandleDefineEvent(const SDL_Event& e);
    void SaveAndExit();
    // Shows, raises or hides the capture window to match KeyCapture.
    void SyncCaptureWindow();

    bool OnOptionsPage() const { return dialog_.ShownPage() == SettingsDialog::Page::Options; }
    void TogglePage();
    void SetResolutionBuffer(const std::string& text);

    void DrawCfg();
    // Makes the dialog's client area `height` pixels high when it is asked a new height.
    void FitCfgHeight(int height);
    void DrawSettingsPage();
    // options.ini: the volumes, coins and credits, and the cabinet's cues.
    void DrawOptionsPage();
    // resolutionText: a text box with a drop-down arrow that offers the usual resolutions.
    void DrawResolutionBox(DialogFields& c, float x, float y, float width);
    void DrawDefine();

    SettingsDialog& dialog_;
    GlApiChoice glApi_;  // before the windows: the first one narrows it for the second
    ImGuiWindow cfg_;
    ImGuiWindow define_;
    SdlControllers controllers_;
    std::vector<InputEvent> controllerEvents_;
    std::array<char, 64> resBuffer_{};
    int shownRequests_ = 0;
    int cfgHeight_;                 // the client height last asked of the dialog
    bool keyDownWasChord_ = false;  // the dialog's last key went down with Alt (an access key)
};

}  // namespace bw
