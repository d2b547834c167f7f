// The settings dialog's pages drawn with Dear ImGui: the settings page (graphics, the bling,
// the inputs), the options page (volumes, coins, the cabinet), the buttons under them, and the
// capture window's key.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/imgui/dialog_widgets.h"
#include "platform/imgui/settings_dialog_windows_impl.h"
#include "settings/game_options.h"
#include "settings/settings_dialog_layout.h"
#include "settings/settings_dialog_state.h"

namespace bw {
namespace {

// Item i stands for the count kCoinsPerCreditMin + i. The array's size is tied to that range, so a
// range with fewer than nine counts does not compile.
constexpr std::array<const char*, kCoinsPerCreditMax - kCoinsPerCreditMin + 1> kCoinCountItems = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9"};

}  // namespace

void SettingsDialogWindows::DrawCfg() {
    // The capture window's handle is passed as the window above, so a pointer over it is not taken
    // as over this dialog.
    cfg_.BeginFrame(define_.Sdl().Handle());
    BeginForm("settings");
    if (OnOptionsPage())
        DrawOptionsPage();
    else
        DrawSettingsPage();
    const Layout& l = kLayout;
    // SaveAndExit runs before the error check below, so an error from this frame's click is shown
    // in the same frame.
    if (AccessKeyButton("&Save and Exit", l.saveButton)) SaveAndExit();
    if (AccessKeyButton("&Exit", l.exitButton)) dialog_.Exit();
    // The caption follows the page, so its access key is B or O, the same keys the key handler
    // checks.
    if (AccessKeyButton(OnOptionsPage() ? "<< &Back" : "&Options >>", l.pageButton)) TogglePage();
    // With no error, the default height is passed to FitCfgHeight, which shrinks the window back
    // after an error clears.
    int height = l.cfgHeight;
    if (const auto& error = dialog_.SaveError()) {
        // Wrapped to the box's width; the dialog takes the height of every line (next frame),
        // and the box scrolls what the tallest dialog cannot hold.
        const float textHeight =
            ImGui::CalcTextSize(error->c_str(), nullptr, false, l.errorText.w).y;
        // The window is resized only after EndFrame, so the taller dialog appears on the next
        // frame.
        height = l.CfgHeightForError(textHeight);
        // This is the room from the box's top to the display's bottom, less the margin. It is
        // never less than the layout's box height, and text beyond it scrolls.
        const float shown = ImGui::GetIO().DisplaySize.y - l.errorText.y - l.errorBottomMargin;
        ImGui::SetCursorPos(ImVec2(l.errorText.x, l.errorText.y));
        ImGui::BeginChild("##saveError", ImVec2(l.errorText.w, std::max(shown, l.errorText.h)));
        // Wraps at the same width used to measure textHeight, so the drawn lines match the height
        // requested.
        ImGui::PushTextWrapPos(l.errorText.w);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.70f, 0.05f, 0.05f, 1.0f));
        ImGui::TextUnformatted(error->c_str());
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
        ImGui::EndChild();
    }
    ImGui::End();
    cfg_.EndFrame();
    FitCfgHeight(height);
}

void SettingsDialogWindows::DrawSettingsPage() {
    // The widgets write straight into the dialog's fields through this reference.
    DialogFields& c = dialog_.Fields();
    const Layout& l = kLayout;

    GroupBox("Graphics", l.graphics);
    LabelAt(l.graphics.x + l.inset, l.resLabelY, "Resolution (Manually Type for Custom)");
    DrawResolutionBox(c, l.graphics.x + l.inset, l.resBoxY, l.graphics.w - 2 * l.inset);
    LabelAt(l.graphics.x + l.inset, l.textureY, "Texture Quality:");
    ImGui::SetCursorPos(ImVec2(l.textureListX, l.textureY));
    // The list reaches from its own x to the group's inner right edge.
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
        // Every row reuses the "##mouse" and "Define" labels. Without a per-row id they would
        // share one id, and their clicks and open states would clash.
        ImGui::PushID(static_cast<int>(i));
        // mouseList points to a DialogFields member; it is null for rows that have no mouse
        // choice.
        if (row.mouseList) {
            ImGui::SetCursorPos(ImVec2(l.mouseListX, y));
            DropDownList("##mouse", c.*row.mouseList, kMouseButtonItems, l.mouseListW);
        }
        ImGui::SetCursorPos(ImVec2(l.defineX, y));
        // Only opens the capture for this row's tag; the capture window is shown later, by
        // SyncCaptureWindow in Run.
        if (ImGui::Button("Define", ImVec2(l.defineW, 0))) dialog_.Define().Define(row.tag);
        // The key name is read from the settings on every frame, so a newly captured key shows on
        // the next frame.
        LabelAt(l.keyNameX, y, InputRowKeyText(row, dialog_.Settings()).c_str());
        ImGui::PopID();
    }
}

void SettingsDialogWindows::DrawOptionsPage() {
    GameOptions& o = dialog_.Options();
    const Layout& l = kLayout;

    GroupBox("Volume", l.volumes);
    // Pairs each label with its field, so one loop draws all three slider rows.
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
    // Shows "Define" but has an id of its own.
    if (ImGui::Button("Define##service", ImVec2(l.defineW, 0)))
        dialog_.Define().Define(kTagServiceInput);
    LabelAt(l.serviceNameX, l.serviceRowY, ServiceInputText(o).c_str());
}

void SettingsDialogWindows::DrawResolutionBox(DialogFields& c, float x, float y, float width) {
    // The arrow is a square one frame height wide. The text field takes the rest of the width, so
    // field and arrow together fill the width.
    const float arrow = ImGui::GetFrameHeight();
    ImGui::SetCursorPos(ImVec2(x, y));
    ImGui::SetNextItemWidth(width - arrow);
    // Each edit copies the buffer into the field and clears any save error, so a stale message
    // goes away as the user types.
    if (ImGui::InputText("##resolutionText", resBuffer_.data(), resBuffer_.size())) {
        c.resolutionText = resBuffer_.data();
        dialog_.ClearSaveError();
    }
    ImGui::SameLine(0, 0);
    // Makes the popup at least as wide as the whole box, not just the arrow.
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(FLT_MAX, FLT_MAX));
    if (ImGui::BeginCombo("##resolutionChoices", nullptr,
                          ImGuiComboFlags_NoPreview | ImGuiComboFlags_PopupAlignLeft)) {
        for (const char* item : kResolutionItems) {
            // An item is marked only when the typed text equals it exactly.
            if (ImGui::Selectable(item, c.resolutionText == item)) {
                c.resolutionText = item;
                // The text field draws from resBuffer_, so without this it would keep showing the
                // old text.
                SetResolutionBuffer(c.resolutionText);
                dialog_.ClearSaveError();
            }
        }
        ImGui::EndCombo();
    }
}

void SettingsDialogWindows::DrawDefine() {
    // No window lies over the capture window, so no window is passed as above.
    define_.BeginFrame();
    BeginForm("keyCapture");
    const std::string& label = dialog_.Define().Captured();
    const float width = ImGui::CalcTextSize(label.c_str()).x;
    // The captured label is centered across the capture window's fixed width.
    ImGui::SetCursorPos(ImVec2((kLayout.defineWidth - width) * 0.5f, kLayout.capturedY));
    ImGui::TextUnformatted(label.c_str());
    // The same input in words, smaller, under the code.
    const std::string words = dialog_.Define().Label1Words();
    ImGui::SetWindowFontScale(0.5f);
    // Measured after the scale is set, so the centering uses the half-size width.
    const float wordsWidth = ImGui::CalcTextSize(words.c_str()).x;
    ImGui::SetCursorPos(ImVec2((kLayout.defineWidth - wordsWidth) * 0.5f, kLayout.label1WordsY));
    ImGui::TextUnformatted(words.c_str());
    // The window's font scale carries over to later frames; without this reset the captured label
    // would be drawn at half size next frame.
    ImGui::SetWindowFontScale(1.0f);
    ImGui::End();
    define_.EndFrame();
}

}  // namespace bw
