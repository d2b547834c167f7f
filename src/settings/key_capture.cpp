/*
 * Turns key and controller presses into a stored input code. Define names the target and opens the
 * capture, a press writes its code as decimal text into Captured, and StoreCapturedKey parses that
 * text and writes it into the field whose tag matches, then closes. The text is the only place the
 * code is kept between press and store.
 */
#include "settings/key_capture.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "core/input_names.h"

namespace bw {
namespace {

// Captured as a 16-bit key code; nullopt for an empty label or text that does not convert.
std::optional<std::int16_t> LabelAsKeyCode(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters after the number, as in "12a", reject the whole label.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // A value outside 16 bits, such as 40000, is rejected rather than wrapped.
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

}  // namespace

void KeyCapture::Define(std::string_view tag) {
    defineTarget_ = std::string(tag);
    // Only a closed window starts with an empty label; a Define while it is open keeps the key
    // already captured but retargets it.
    if (!open_) {
        captured_.clear();
        open_ = true;
    }
    ++showRequests_;
}

void KeyCapture::KeyDown(std::int16_t virtualKey) {
    if (!open_) return;
    captured_ = std::to_string(virtualKey);
}

void KeyCapture::ControllerDown(std::int16_t code) {
    KeyDown(code);
}

void KeyCapture::ControllerUp(std::int16_t code) {
    // The release is compared with the code parsed from the label, so releases of other inputs,
    // and any release while the label is empty, are ignored.
    if (!open_ || LabelAsKeyCode(captured_) != code) return;
    StoreCapturedKey();
}

std::string KeyCapture::Label1Words() const {
    const auto code = LabelAsKeyCode(captured_);
    return code ? InputName(*code) : std::string();
}

void KeyCapture::StoreCapturedKey() {
    if (!open_) return;
    // Compared in this order, exactly and case-sensitively; the first match wins.
    const std::array<std::pair<std::string_view, std::int16_t*>, 10> targets = {{
        {kTagP1Fire, &settings_.KeyP1Fire},
        {kTagP1Cock, &settings_.KeyP1Cock},
        {kTagP2Fire, &settings_.KeyP2Fire},
        {kTagP2Cock, &settings_.KeyP2Cock},
        {kTagStart1, &settings_.KeyStart1},
        {kTagStart2, &settings_.KeyStart2},
        {kTagCoinUp, &settings_.KeyCoinUp},
        {kTagViewChange, &settings_.KeyViewChange},
        {kTagExitKey, &settings_.KeyExit},
        {kTagServiceInput, options_ != nullptr ? &options_->serviceInput : nullptr},
    }};
    for (const auto& [tag, field] : targets) {
        if (defineTarget_ != tag) continue;
        const auto code = LabelAsKeyCode(captured_);
        // The service tag without options has a null field, so it stores nothing; the window still
        // closes.
        if (code && field != nullptr) *field = *code;
        break;
    }
    open_ = false;
}

}  // namespace bw
