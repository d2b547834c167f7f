/*
 * Draws the settings dialog's controls with Dear ImGui at fixed client coordinates.
 * ApplyDialogStyle sets the look once per ImGui context. BeginForm opens a window that fills the
 * display, and the caller closes it with ImGui::End. The other functions draw into that current
 * window at positions the caller gives.
 */
#include "platform/imgui/dialog_widgets.h"

#include <imgui.h>

#include <cstddef>
#include <span>
#include <string>

#include "settings/settings_dialog_layout.h"

namespace bw {

// Acts on the current context only, so each window's context needs its own call. Window padding,
// rounding and border are zeroed because BeginForm makes the window fill the client area.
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

// Must be matched by ImGui::End. Position and size are set on every frame, so the form follows a
// window resize at once.
void BeginForm(const char* id) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin(id, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
}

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
    // Lowers the text by the frame padding so it lines up with framed controls at the same rowY.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
}

void DropDownList(const char* id, int& position, std::span<const char* const> items, float width) {
    ImGui::SetNextItemWidth(width);
    // Any index outside the list, such as -1, shows an empty box and is kept until an item is
    // picked.
    const bool inRange = position >= 0 && position < static_cast<int>(items.size());
    if (!ImGui::BeginCombo(id, inRange ? items[static_cast<std::size_t>(position)] : "")) return;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const bool selected = i == position;
        if (ImGui::Selectable(items[static_cast<std::size_t>(i)], selected)) position = i;
        if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
}

bool AccessKeyButton(const char* caption, const Rect& r) {
    // Only the first '&' is removed: "&Save and Exit" shows "Save and Exit" with amp 0, so the S
    // gets the underline.
    std::string shown = caption;
    const std::size_t amp = shown.find('&');
    if (amp != std::string::npos) shown.erase(amp, 1);
    ImGui::SetCursorPos(ImVec2(r.x, r.y));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const bool pressed = ImGui::Button(shown.c_str(), ImVec2(r.w, r.h));
    // A trailing '&' leaves amp equal to the shown length, so nothing is underlined. Otherwise the
    // underline's start is the centered text's left edge plus the width of the text before the
    // letter.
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

}  // namespace bw
