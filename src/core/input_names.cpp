/*
 * Turns input codes into the names a key setting shows, and reads such names back. Codes 1 to 254
 * are virtual keys, named by letter or digit, by a numbered range, by the key table or as "Key N".
 * Every other code goes to the controller decoder. InputCodeFromName parses nothing but a pad
 * number: it normalises the typed text and scans candidate codes, comparing against InputName's
 * own output, so the two directions cannot disagree.
 */
#include "core/input_names.h"

#include <array>
#include <charconv>
#include <utility>

#include "core/controller_input.h"

namespace bw {
namespace {

constexpr int kLastVirtualKey = 254;

// The named virtual keys that the platform layer delivers (platform/sdl/sdl_keys.cpp).
constexpr std::array<std::pair<int, const char*>, 43> kKeyNames = {{
    {8, "Backspace"}, {9, "Tab"},         {13, "Enter"},        {16, "Shift"},
    {17, "Ctrl"},     {18, "Alt"},        {19, "Pause"},        {20, "Caps Lock"},
    {27, "Escape"},   {32, "Space"},      {33, "Page Up"},      {34, "Page Down"},
    {35, "End"},      {36, "Home"},       {37, "Left"},         {38, "Up"},
    {39, "Right"},    {40, "Down"},       {44, "Print Screen"}, {45, "Insert"},
    {46, "Delete"},   {91, "Left Super"}, {92, "Right Super"},  {93, "Menu"},
    {106, "Num *"},   {107, "Num +"},     {109, "Num -"},       {110, "Num ."},
    {111, "Num /"},   {144, "Num Lock"},  {145, "Scroll Lock"}, {186, ";"},
    {187, "="},       {188, ","},         {189, "-"},           {190, "."},
    {191, "/"},       {192, "`"},         {219, "["},           {220, "\\"},
    {221, "]"},       {222, "'"},         {226, "<"},
}};

std::string VirtualKeyName(int code) {
    // Letters and digits are their own codes, so code 65 reads "A".
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return std::string(1, static_cast<char>(code));
    // The number pad digits: 101 - 96 gives "Num 5".
    if (code >= 96 && code <= 105) return "Num " + std::to_string(code - 96);
    // F1 to F24: 113 - 111 gives "F2".
    if (code >= 112 && code <= 135) return "F" + std::to_string(code - 111);
    for (const auto& [key, name] : kKeyNames)
        if (key == code) return name;
    return "Key " + std::to_string(code);
}

// Lower case, one blank between words, none around them.
std::string Normalised(std::string_view text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            // A blank only sets a flag, and only once there is text; the next word turns it into
            // one space. So "  Pad 1\t Button 3 " becomes "pad 1 button 3", with no blank at
            // either end.
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

}  // namespace

bool IsKnownInputCode(int code) {
    // Every code in this range counts as known, including those shown only as "Key N".
    if (code >= 1 && code <= kLastVirtualKey) return true;
    return DecodeControllerInput(code).has_value();
}

std::string InputName(int code) {
    // The empty name is refused by InputCodeFromName, so 0 is never read back from a name.
    if (code == 0) return "";
    if (code >= 1 && code <= kLastVirtualKey) return VirtualKeyName(code);
    if (const auto input = DecodeControllerInput(code)) return ControllerInputName(*input);
    return "Code " + std::to_string(code);
}

std::optional<int> InputCodeFromName(std::string_view name) {
    // Looked up by asking InputName itself, so a name is read back exactly as it is shown. A
    // controller's name starts with its pad: only that pad's codes are asked.
    const std::string wanted = Normalised(name);
    if (wanted.empty()) return std::nullopt;
    // Without a pad prefix only virtual keys are scanned, so a controller name lacking "pad N" or
    // a "Code N" text finds nothing.
    int first = 1, last = kLastVirtualKey;
    constexpr std::string_view kPad = "pad ";
    if (wanted.starts_with(kPad)) {
        const char* digits = wanted.data() + kPad.size();
        int pad = 0;
        // For "pad 1 button 3" the digits start at "1 button 3"; from_chars reads 1 and stops at
        // the space, and "pad x" leaves end at digits.
        const auto [end, ec] = std::from_chars(digits, wanted.data() + wanted.size(), pad);
        if (ec != std::errc() || end == digits || pad < 1 || pad > kControllerSlots)
            return std::nullopt;
        // Each pad owns one span of kControllerSlotSpan codes: pad 2 starts one span above
        // kControllerCodeBase.
        first = kControllerCodeBase + (pad - 1) * kControllerSlotSpan;
        last = first + kControllerSlotSpan - 1;
    }
    for (int code = first; code <= last; ++code) {
        if (!IsKnownInputCode(code)) continue;
        // The first matching code in ascending order wins, at the cost of one InputName call per
        // candidate.
        if (Normalised(InputName(code)) == wanted) return code;
    }
    return std::nullopt;
}

}  // namespace bw
