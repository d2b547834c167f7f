#pragma once
// The settings dialog's look in Dear ImGui: its style, and the Windows-like controls its pages
// are built of, placed at the layout's positions in the current ImGui window.
#include <span>

#include "settings/settings_dialog_layout.h"

namespace bw {

// The light style of the dialog, on the current ImGui context.
void ApplyDialogStyle();

// A full-window ImGui window to draw a form's controls on, origin at the client's top left.
void BeginForm(const char* id);

// A Windows-style group box: a thin frame whose top edge is broken by the caption.
void GroupBox(const char* caption, const Rect& r);

void LabelAt(float x, float rowY, const char* text);

// A drop-down list without typing; position -1 shows an empty box.
void DropDownList(const char* id, int& position, std::span<const char* const> items, float width);

// A button whose caption marks its access key with "&"; the letter is drawn underlined.
bool AccessKeyButton(const char* caption, const Rect& r);

}  // namespace bw
