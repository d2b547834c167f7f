// The settings dialog and its key capture window drawn with Dear ImGui on two SDL windows, each
// with its own OpenGL and ImGui context; events go to the window named by their windowID. The
// behaviour lives in SettingsDialog (settings_dialog_state.h); this file only draws it and feeds
// input into it.
#include "platform/imgui/settings_dialog_windows.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <array>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_controllers.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_window.h"
#include "settings/settings_dialog_layout.h"
#include "settings/settings_dialog_state.h"

namespace bw {
namespace {

constexpr const char* kCfgCaption = "Game Settings";
constexpr const char* kDefineCaption = "Press The Key For:  ";
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kLabel1FontPx = 24.0f * 96.0f / 72.0f;  // 24 point at 96 dots per inch
constexpr Uint32 kIdleWaitMs = 500;                     // redraw at least this often (text caret)
constexpr int kFramesAfterInput = 3;  // a click needs a press frame and a release frame
constexpr Uint32 kTeardownGraceMs = 100;
constexpr std::array<const char*, kCoinsPerCreditMax - kCoinsPerCreditMin + 1> kCoinCountItems = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// One SDL window with its own OpenGL context and ImGui context.
class ImGuiWindow {
public:
    ImGuiWindow(const WindowOptions& options, float fontPx) : window_(options) {
        gl_ = SDL_GL_CreateContext(window_.Handle());
        if (!gl_)
            throw std::runtime_error(std::string("cannot create an OpenGL 3.3 context for \"") +
                                     options.caption + "\": " + SDL_GetError());
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        if (std::FILE* f = std::fopen(kFontFile, "rb")) {
            std::fclose(f);
            io.Fonts->AddFontFromFileTTF(kFontFile, fontPx);
        } else {
            ImFontConfig config;
            config.SizePixels = fontPx;
            io.Fonts->AddFontDefault(&config);
        }
        ImGui_ImplSDL2_InitForOpenGL(window_.Handle(), gl_);
        ImGui_ImplOpenGL3_Init("#version 330 core");
    }

    ~ImGuiWindow() {
        MakeCurrent();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(imgui_);
        SDL_GL_DeleteContext(gl_);
    }

    ImGuiWindow(const ImGuiWindow&) = delete;
    ImGuiWindow& operator=(const ImGuiWindow&) = delete;

    void MakeCurrent() {
        SDL_GL_MakeCurrent(window_.Handle(), gl_);
        ImGui::SetCurrentContext(imgui_);
    }

    void ProcessEvent(const SDL_Event& event) {
        MakeCurrent();
        ImGui_ImplSDL2_ProcessEvent(&event);
    }

    // above: a window that may lie over this one (nullptr for none).
    void BeginFrame(SDL_Window* above = nullptr) {
        MakeCurrent();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        TrackPointerWithoutFocus(above);
        ImGui::NewFrame();
    }

    void EndFrame() {
        ImGui::Render();
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_.Handle(), &width, &height);
        glViewport(0, 0, width, height);
        const ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        glClearColor(bg.x, bg.y, bg.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window_.Handle());
    }

    SdlWindow& Sdl() { return window_; }
    Uint32 Id() const { return window_.Id(); }
    bool Visible() const { return (SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_SHOWN) != 0; }

private:
    // The backend reports the pointer only while SDL gives this window the mouse or keyboard
    // focus. While the capture window holds the keyboard, SDL hands it the mouse focus as soon
    // as a button goes down (ImGui captures the mouse for the keyboard's window), so a click on
    // the dialog would lose its release. Take the pointer from the screen instead whenever it
    // lies over this window and not over the window above it.
    void TrackPointerWithoutFocus(SDL_Window* above) {
        ImGuiIO& io = ImGui::GetIO();
        if (io.MousePos.x != -FLT_MAX) return;
        int px = 0, py = 0;
        SDL_GetGlobalMouseState(&px, &py);
        const auto contains = [px, py](SDL_Window* w) {
            int x = 0, y = 0, width = 0, height = 0;
            SDL_GetWindowPosition(w, &x, &y);
            SDL_GetWindowSize(w, &width, &height);
            return px >= x && py >= y && px < x + width && py < y + height;
        };
        if (!contains(window_.Handle())) return;
        if (above && (SDL_GetWindowFlags(above) & SDL_WINDOW_SHOWN) && contains(above)) return;
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_.Handle(), &x, &y);
        io.MousePos = ImVec2(static_cast<float>(px - x), static_cast<float>(py - y));
    }

    SdlWindow window_;
    SDL_GLContext gl_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
};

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

void ApplyDialogStyle() {
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(0, 0);
    style.WindowRounding = 0;
    style.WindowBorderSize = 0;
    style.FramePadding = ImVec2(kLayout.framePadX, kLayout.framePadY);
    style.FrameBorderSize = 1;
    style.FrameRounding = 2;
    style.PopupBorderSize = 1;
    style.ItemSpacing = ImVec2(6, 3);
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.925f, 0.914f, 0.886f, 1.0f);
    style.Colors[ImGuiCol_FrameBg] = ImVec4(1, 1, 1, 1);
    style.Colors[ImGuiCol_Border] = ImVec4(0.55f, 0.55f, 0.52f, 1.0f);
    style.Colors[ImGuiCol_Button] = ImVec4(0.86f, 0.85f, 0.82f, 1.0f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.78f, 0.84f, 0.93f, 1.0f);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.64f, 0.74f, 0.90f, 1.0f);
}

// A full-window ImGui window to draw a form's controls on, origin at the client's top left.
void BeginForm(const char* id) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin(id, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
}

// A Windows-style group box: a thin frame whose top edge is broken by the caption.
void GroupBox(const char* caption, const Rect& r) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 line = ImGui::GetColorU32(ImGuiCol_Border);
    const ImVec2 captionSize = ImGui::CalcTextSize(caption);
    const float top = r.y + captionSize.y * 0.5f;
    const float captionX = r.x + 8;
    const float right = r.x + r.w, bottom = r.y + r.h;
    draw->AddLine(ImVec2(r.x, top), ImVec2(captionX - 3, top), line);
    draw->AddLine(ImVec2(captionX + captionSize.x + 3, top), ImVec2(right, top), line);
    draw->AddLine(ImVec2(right, top), ImVec2(right, bottom), line);
    draw->AddLine(ImVec2(right, bottom), ImVec2(r.x, bottom), line);
    draw->AddLine(ImVec2(r.x, bottom), ImVec2(r.x, top), line);
    draw->AddText(ImVec2(captionX, r.y), ImGui::GetColorU32(ImGuiCol_Text), caption);
}

void LabelAt(float x, float rowY, const char* text) {
    ImGui::SetCursorPos(ImVec2(x, rowY));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
}

// A drop-down list without typing; position -1 shows an empty box.
void DropDownList(const char* id, int& position, std::span<const char* const> items, float width) {
    ImGui::SetNextItemWidth(width);
    const bool inRange = position >= 0 && position < static_cast<int>(items.size());
    if (!ImGui::BeginCombo(id, inRange ? items[static_cast<std::size_t>(position)] : "")) return;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const bool selected = i == position;
        if (ImGui::Selectable(items[static_cast<std::size_t>(i)], selected)) position = i;
        if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
}

// A button whose caption marks its access key with "&"; the letter is drawn underlined.
bool AccessKeyButton(const char* caption, const Rect& r) {
    std::string shown = caption;
    const std::size_t amp = shown.find('&');
    if (amp != std::string::npos) shown.erase(amp, 1);
    ImGui::SetCursorPos(ImVec2(r.x, r.y));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const bool pressed = ImGui::Button(shown.c_str(), ImVec2(r.w, r.h));
    if (amp != std::string::npos && amp < shown.size()) {
        const ImVec2 textSize = ImGui::CalcTextSize(shown.c_str());
        const float textX = origin.x + (r.w - textSize.x) * 0.5f;
        const float textY = origin.y + (r.h - textSize.y) * 0.5f;
        const float x0 = textX + ImGui::CalcTextSize(shown.c_str(), shown.c_str() + amp).x;
        const float x1 = x0 + ImGui::CalcTextSize(shown.c_str() + amp, shown.c_str() + amp + 1).x;
        const float y = textY + ImGui::GetFont()->Ascent + 1.5f;
        ImGui::GetWindowDrawList()->AddLine(ImVec2(x0, y), ImVec2(x1, y),
                                            ImGui::GetColorU32(ImGuiCol_Text));
    }
    return pressed;
}

class SettingsDialogWindows {
public:
    SettingsDialogWindows(SettingsDialog& dialog)
        : dialog_(dialog),
          cfg_(WindowOptions{kCfgCaption, kLayout.cfgWidth, kLayout.cfgHeight, true},
               kLayout.fontPx),
          define_(WindowOptions{kDefineCaption, kLayout.defineWidth, kLayout.defineHeight, true},
                  kLabel1FontPx) {
        cfg_.MakeCurrent();
        ApplyDialogStyle();
        define_.MakeCurrent();
        ApplyDialogStyle();
        SetResolutionBuffer(dialog_.Controls().resolutionText);
        cfg_.Sdl().Show();
        cfg_.Sdl().Focus();
    }

    // Runs until the player saves or leaves.
    void Run() {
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

private:
    void HandleEvent(const SDL_Event& e) {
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

    void HandleCfgEvent(const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
            dialog_.Exit();
            return;
        }
        const bool alt = IsAccessKeyChord(SDL_GetModState());
        if (e.type == SDL_KEYDOWN && IsAccessKeyChord(e.key.keysym.mod) && !e.key.repeat) {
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
        if (e.type == SDL_TEXTINPUT && alt) return;  // an access key, not typing
        cfg_.ProcessEvent(e);
    }

    void HandleDefineEvent(const SDL_Event& e) {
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

    void SaveAndExit() {
        dialog_.SaveAndExit();
        if (auto& error = dialog_.SaveError()) std::fprintf(stderr, "%s\n", error->c_str());
    }

    // Shows, raises or hides the capture window to match KeyCapture.
    void SyncCaptureWindow() {
        const KeyCapture& define = dialog_.Define();
        if (define.IsOpen() && define.ShowRequests() != shownRequests_) {
            if (!define_.Visible()) {
                int x = 0, y = 0;
                SDL_GetWindowPosition(cfg_.Sdl().Handle(), &x, &y);
                // Over the left half of the dialog, so the "Input" rows stay in sight.
                const Rect& left = kLayout.graphics;
                SDL_SetWindowPosition(
                    define_.Sdl().Handle(),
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

    bool OnOptionsPage() const { return dialog_.ShownPage() == SettingsDialog::Page::Options; }
    void TogglePage() {
        dialog_.ShowPage(OnOptionsPage() ? SettingsDialog::Page::Settings
                                         : SettingsDialog::Page::Options);
    }

    void SetResolutionBuffer(const std::string& text) {
        resBuffer_.fill('\0');
        std::strncpy(resBuffer_.data(), text.c_str(), resBuffer_.size() - 1);
    }

    void DrawCfg() {
        cfg_.BeginFrame(define_.Sdl().Handle());
        BeginForm("settings");
        if (OnOptionsPage())
            DrawOptionsPage();
        else
            DrawSettingsPage();
        const Layout& l = kLayout;
        if (AccessKeyButton("&Save and Exit", l.saveButton)) SaveAndExit();
        if (AccessKeyButton("&Exit", l.exitButton)) dialog_.Exit();
        if (AccessKeyButton(OnOptionsPage() ? "<< &Back" : "&Options >>", l.pageButton))
            TogglePage();
        if (const auto& error = dialog_.SaveError()) {
            ImGui::SetCursorPos(ImVec2(l.errorText.x, l.errorText.y));
            ImGui::PushTextWrapPos(l.errorText.x + l.errorText.w);
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.70f, 0.05f, 0.05f, 1.0f));
            ImGui::TextUnformatted(error->c_str());
            ImGui::PopStyleColor();
            ImGui::PopTextWrapPos();
        }
        ImGui::End();
        cfg_.EndFrame();
    }

    void DrawSettingsPage() {
        DialogFields& c = dialog_.Controls();
        const Layout& l = kLayout;

        GroupBox("Graphics", l.graphics);
        LabelAt(l.graphics.x + l.inset, l.resLabelY, "Resolution (Manually Type for Custom)");
        DrawResolutionBox(c, l.graphics.x + l.inset, l.resBoxY, l.graphics.w - 2 * l.inset);
        LabelAt(l.graphics.x + l.inset, l.textureY, "Texture Quality:");
        ImGui::SetCursorPos(ImVec2(l.textureListX, l.textureY));
        DropDownList("##textureQuality", c.textureQuality, kTextureItems,
                     l.graphics.x + l.graphics.w - l.inset - l.textureListX);
        ImGui::SetCursorPos(ImVec2(l.graphics.x + l.inset, l.antiAliasY));
        ImGui::Checkbox("Anti-Aliasing", &c.antiAlias);

        GroupBox("Bling", l.bling);
        ImGui::SetCursorPos(ImVec2(l.bling.x + l.inset, l.musicY));
        ImGui::Checkbox("Enable Music", &c.music);
        ImGui::SetCursorPos(ImVec2(l.bling.x + l.inset, l.soundFxY));
        // The caption is wider than the group; it breaks before "(Recommended)".
        ImGui::Checkbox("Enable Inauthentic EM Sounds\n(Recommended)", &c.soundEffects);
        ImGui::SetCursorPos(ImVec2(l.bling.x + l.inset, l.announcersY));
        ImGui::Checkbox("Enable Announcers", &c.announcers);

        GroupBox("Input", l.input);
        for (std::size_t i = 0; i < kInputRows.size(); ++i) {
            const InputRow& row = kInputRows[i];
            const float y = l.InputRowY(static_cast<int>(i));
            LabelAt(l.input.x + l.inset, y, row.label);
            ImGui::PushID(static_cast<int>(i));
            if (row.mouseList) {
                ImGui::SetCursorPos(ImVec2(l.mouseListX, y));
                DropDownList("##mouse", c.*row.mouseList, kMouseButtonItems, l.mouseListW);
            }
            ImGui::SetCursorPos(ImVec2(l.defineX, y));
            if (ImGui::Button("Define", ImVec2(l.defineW, 0))) dialog_.Define().Define(row.tag);
            LabelAt(l.keyNameX, y, InputRowKeyText(row, dialog_.Settings()).c_str());
            ImGui::PopID();
        }
    }

    // options.ini: the volumes, coins and credits, and the cabinet's cues.
    void DrawOptionsPage() {
        GameOptions& o = dialog_.Options();
        const Layout& l = kLayout;

        GroupBox("Volume", l.volumes);
        const std::array<std::pair<const char*, int*>, 3> volumes = {{
            {"Music:", &o.volumeMusic},
            {"Announcer:", &o.volumeAnnouncer},
            {"Effects:", &o.volumeEffects},
        }};
        for (std::size_t i = 0; i < volumes.size(); ++i) {
            const float y = l.VolumeRowY(static_cast<int>(i));
            LabelAt(l.volumes.x + l.inset, y, volumes[i].first);
            ImGui::PushID(static_cast<int>(i));
            ImGui::SetCursorPos(ImVec2(l.volumeSliderX, y));
            ImGui::SetNextItemWidth(l.volumes.x + l.volumes.w - l.inset - l.volumeSliderX);
            // Ctrl+click types a number.
            ImGui::SliderInt("##volume", volumes[i].second, kVolumeMin, kVolumeMax, "%d %%",
                             ImGuiSliderFlags_AlwaysClamp);
            ImGui::PopID();
        }

        GroupBox("Coins", l.coins);
        ImGui::SetCursorPos(ImVec2(l.coins.x + l.inset, l.freePlayY));
        ImGui::Checkbox("Free Play (no credit needed)", &o.freePlay);
        LabelAt(l.coins.x + l.inset, l.coinsPerCreditY, "Coins per Credit:");
        ImGui::SetCursorPos(ImVec2(l.coinsListX, l.coinsPerCreditY));
        int position = o.coinsPerCredit - kCoinsPerCreditMin;
        DropDownList("##coinsPerCredit", position, kCoinCountItems, l.coinsListW);
        o.coinsPerCredit = position + kCoinsPerCreditMin;

        GroupBox("Cabinet", l.cabinet);
        const float x = l.cabinet.x + l.inset;
        ImGui::SetCursorPos(ImVec2(x, l.attractSoundsY));
        ImGui::Checkbox("Attract Mode Sounds", &o.attractSounds);
        ImGui::SetCursorPos(ImVec2(x, l.visualBellY));
        ImGui::Checkbox("Visual Bell", &o.visualBell);
        ImGui::SetCursorPos(ImVec2(x, l.captionsY));
        ImGui::Checkbox("Captions", &o.captions);
        LabelAt(x, l.serviceLabelY, "Service (Operator's Menu):");
        ImGui::SetCursorPos(ImVec2(l.serviceDefineX, l.serviceRowY));
        if (ImGui::Button("Define##service", ImVec2(l.defineW, 0)))
            dialog_.Define().Define(kTagServiceInput);
        LabelAt(l.serviceNameX, l.serviceRowY, ServiceInputText(o).c_str());
    }

    // resolutionText: a text box with a drop-down arrow that offers the usual resolutions.
    void DrawResolutionBox(DialogFields& c, float x, float y, float width) {
        const float arrow = ImGui::GetFrameHeight();
        ImGui::SetCursorPos(ImVec2(x, y));
        ImGui::SetNextItemWidth(width - arrow);
        if (ImGui::InputText("##resolutionText", resBuffer_.data(), resBuffer_.size())) {
            c.resolutionText = resBuffer_.data();
            dialog_.ClearSaveError();
        }
        ImGui::SameLine(0, 0);
        ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(FLT_MAX, FLT_MAX));
        if (ImGui::BeginCombo("##resolutionChoices", nullptr,
                              ImGuiComboFlags_NoPreview | ImGuiComboFlags_PopupAlignLeft)) {
            for (const char* item : kResolutionItems) {
                if (ImGui::Selectable(item, c.resolutionText == item)) {
                    c.resolutionText = item;
                    SetResolutionBuffer(c.resolutionText);
                    dialog_.ClearSaveError();
                }
            }
            ImGui::EndCombo();
        }
    }

    void DrawDefine() {
        define_.BeginFrame();
        BeginForm("keyCapture");
        const std::string& label = dialog_.Define().Captured();
        const float width = ImGui::CalcTextSize(label.c_str()).x;
        ImGui::SetCursorPos(ImVec2((kLayout.defineWidth - width) * 0.5f, kLayout.capturedY));
        ImGui::TextUnformatted(label.c_str());
        // The same input in words, smaller, under the code.
        const std::string words = dialog_.Define().Label1Words();
        ImGui::SetWindowFontScale(0.5f);
        const float wordsWidth = ImGui::CalcTextSize(words.c_str()).x;
        ImGui::SetCursorPos(
            ImVec2((kLayout.defineWidth - wordsWidth) * 0.5f, kLayout.label1WordsY));
        ImGui::TextUnformatted(words.c_str());
        ImGui::SetWindowFontScale(1.0f);
        ImGui::End();
        define_.EndFrame();
    }

    SettingsDialog& dialog_;
    ImGuiWindow cfg_;
    ImGuiWindow define_;
    SdlControllers controllers_;
    std::vector<InputEvent> controllerEvents_;
    std::array<char, 64> resBuffer_{};
    int shownRequests_ = 0;
};

}  // namespace

int RunSettingsDialog(const std::filesystem::path& programFolder, GameSettings& settings,
                      const GameOptions& options, const std::filesystem::path& optionsReadFile) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Game Settings: cannot start the video system: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int status = 0;
    try {
        SettingsDialog dialog(programFolder, settings, options, optionsReadFile);
        SettingsDialogWindows windows(dialog);
        windows.Run();
        // SDL_WaitEventTimeout wakes itself with an X event sent over a second connection to
        // one of our windows; if the window is destroyed before the X server has handled that
        // event, Xlib's error handler ends the process with status 1. Let the server catch up.
        SDL_Delay(kTeardownGraceMs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Game Settings: %s\n", e.what());
        status = 1;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return status;
}

}  // namespace bw
