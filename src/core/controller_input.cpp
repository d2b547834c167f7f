/*
 * Turns controller inputs into the 16-bit codes laid out in the header, turns codes back into
 * inputs, and names inputs in words. Encoding and decoding both finish with KnownIndex, so a valid
 * input encodes to a code that decodes back to the same input. A code decodes only to an input
 * that encodes back to that code. ControllerInputName accepts only inputs that
 * EncodeControllerInput accepts, then reads the name tables, which follow the standard layout's
 * numbering. AxisSide stands alone and sorts one axis reading against the half-way mark.
 */
#include "core/controller_input.h"

#include <array>

namespace bw {
namespace {

constexpr int kHatDirections = 4;
constexpr std::array<const char*, kHatDirections> kHatDirectionNames = {"Up", "Right", "Down",
                                                                        "Left"};
constexpr std::array<const char*, kPadButtonCount> kPadButtonNames = {"A",
                                                                      "B",
                                                                      "X",
                                                                      "Y",
                                                                      "Back",
                                                                      "Guide",
                                                                      "Start",
                                                                      "Left Stick",
                                                                      "Right Stick",
                                                                      "Left Shoulder",
                                                                      "Right Shoulder",
                                                                      "D-pad Up",
                                                                      "D-pad Down",
                                                                      "D-pad Left",
                                                                      "D-pad Right",
                                                                      "Misc",
                                                                      "Paddle 1",
                                                                      "Paddle 2",
                                                                      "Paddle 3",
                                                                      "Paddle 4",
                                                                      "Touchpad"};
// Plus and minus sides of each axis; a trigger only travels one way.
constexpr std::array<const char*, kPadAxisCount> kPadAxisPlusNames = {
    "Left Stick Right", "Left Stick Down", "Right Stick Right",
    "Right Stick Down", "Left Trigger",    "Right Trigger"};
// nullptr marks the two triggers, which have no minus side; KnownIndex relies on it to refuse
// those indices for PadAxisMinus.
constexpr std::array<const char*, kPadAxisCount> kPadAxisMinusNames = {
    "Left Stick Left", "Left Stick Up", "Right Stick Left", "Right Stick Up", nullptr, nullptr};

// The raw kinds have no name table, so any index that fits the 128-wide kind field is known. The
// pad kinds are bounded by their tables.
bool KnownIndex(ControllerInputKind kind, int index) {
    if (index < 0) return false;
    switch (kind) {
        case ControllerInputKind::Button:
        case ControllerInputKind::Hat:
        case ControllerInputKind::AxisPlus:
        case ControllerInputKind::AxisMinus:
            return index < kControllerKindSpan;
        case ControllerInputKind::PadButton:
            return index < kPadButtonCount;
        case ControllerInputKind::PadAxisPlus:
            return index < kPadAxisCount;
        case ControllerInputKind::PadAxisMinus:
            return index < kPadAxisCount &&
                   kPadAxisMinusNames[static_cast<std::size_t>(index)] != nullptr;
    }
    // Reached only by a kind value outside the enumerators, for example a cast from a bad number.
    return false;
}

}  // namespace

std::optional<std::int16_t> EncodeControllerInput(const ControllerInput& input) {
    if (input.slot < 0 || input.slot >= kControllerSlots || !KnownIndex(input.kind, input.index))
        return std::nullopt;
    // Example: slot 1, Hat, index 2 gives 4096 + 1024 + 128 + 2 = 5250. The largest valid input is
    // slot 27, PadAxisMinus, index 127, which gives 32639, so the narrowing cast below always
    // fits.
    const int code = kControllerCodeBase + input.slot * kControllerSlotSpan +
                     static_cast<int>(input.kind) * kControllerKindSpan + input.index;
    return static_cast<std::int16_t>(code);
}

std::optional<ControllerInput> DecodeControllerInput(int code) {
    if (!IsControllerCode(code)) return std::nullopt;
    const int offset = code - kControllerCodeBase;
    ControllerInput input;
    input.slot = offset / kControllerSlotSpan;
    // A slot's 1024 span holds eight 128-wide kind fields, but only kinds 0 to 6 exist. Decoding
    // 5250: offset 1154 gives slot 1, kind 130 / 128 = 1 and index 1154 % 128 = 2.
    const int kind = offset % kControllerSlotSpan / kControllerKindSpan;
    input.index = offset % kControllerKindSpan;
    // Codes are plain ints here, so a value past the 16-bit range can yield slot 28 or more.
    if (input.slot >= kControllerSlots ||
        kind > static_cast<int>(ControllerInputKind::PadAxisMinus))
        return std::nullopt;
    input.kind = static_cast<ControllerInputKind>(kind);
    if (!KnownIndex(input.kind, input.index)) return std::nullopt;
    return input;
}

std::string ControllerInputName(const ControllerInput& input) {
    // Encoding doubles as the validity check, so every table index below is in range.
    if (!EncodeControllerInput(input)) return "";
    const std::string pad = "Pad " + std::to_string(input.slot + 1) + " ";
    const auto i = static_cast<std::size_t>(input.index);
    switch (input.kind) {
        case ControllerInputKind::Button:
            return pad + "Button " + std::to_string(input.index + 1);
        case ControllerInputKind::Hat: {
            // Index 6 is hat 1, direction 2: "Pad 1 Hat 2 Down". Only the first hat leaves out its
            // number: "Pad 1 Hat Up".
            const int hat = input.index / kHatDirections;
            const char* direction = kHatDirectionNames[i % kHatDirections];
            return pad + (hat == 0 ? "Hat " : "Hat " + std::to_string(hat + 1) + " ") + direction;
        }
        case ControllerInputKind::AxisPlus:
            return pad + "Axis " + std::to_string(input.index + 1) + "+";
        case ControllerInputKind::AxisMinus:
            return pad + "Axis " + std::to_string(input.index + 1) + "-";
        case ControllerInputKind::PadButton:
            return pad + kPadButtonNames[i];
        case ControllerInputKind::PadAxisPlus:
            return pad + kPadAxisPlusNames[i];
        case ControllerInputKind::PadAxisMinus:
            return pad + kPadAxisMinusNames[i];
    }
    return "";
}

// Both bounds count as pressed: 16384 gives 1 and -16384 gives -1, while 16383 and -16383 give 0.
int AxisSide(int value) {
    if (value >= kAxisPressedAt) return 1;
    if (value <= -kAxisPressedAt) return -1;
    return 0;
}

}  // namespace bw
