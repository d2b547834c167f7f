#pragma once
// Controller inputs (a button, a hat direction, an axis pushed past half way) as key codes, so
// that "bwd.cfg" keeps one 16-bit number per action and the match compares codes as for keys.
//
//   code = 4096 + slot * 1024 + kind * 128 + index      (4096 .. 32767)
//
// slot: the controller's place in the slot table, 0 to 27 ("Pad 1" to "Pad 28"); kind and
// index as ControllerInputKind says. Virtual-key codes stay 1 to 254, so the two never meet.
#include <cstdint>
#include <optional>
#include <string>

namespace bw {

inline constexpr int kControllerCodeBase = 4096;
inline constexpr int kControllerSlots = 28;
inline constexpr int kControllerSlotSpan = 1024;
inline constexpr int kControllerKindSpan = 128;
// Half of an axis's travel: pushed this far or further counts as pressed.
inline constexpr int kAxisPressedAt = 16384;

enum class ControllerInputKind : std::uint8_t {
    // A device without a controller mapping: SDL's raw joystick numbering.
    Button = 0,     // index = button number from 0
    Hat = 1,        // index = hat * 4 + direction (0 up, 1 right, 2 down, 3 left)
    AxisPlus = 2,   // index = axis number from 0
    AxisMinus = 3,  //
    // A mapped controller: the standard layout's buttons and axes (A, B, X, Y, ...).
    PadButton = 4,     // index = ControllerButtonNames() position
    PadAxisPlus = 5,   // index = axis (left x, left y, right x, right y, left / right trigger)
    PadAxisMinus = 6,  // triggers have no minus side
};

struct ControllerInput {
    int slot = 0;
    ControllerInputKind kind = ControllerInputKind::Button;
    int index = 0;
    friend bool operator==(const ControllerInput&, const ControllerInput&) = default;
};

// Standard controller layout, in the order its button and axis numbers run.
inline constexpr int kPadButtonCount = 21;
inline constexpr int kPadAxisCount = 6;

inline bool IsControllerCode(int code) {
    return code >= kControllerCodeBase;
}

// nullopt for an input outside the ranges above (slot, kind, or an index this game has no
// name for).
std::optional<std::int16_t> EncodeControllerInput(const ControllerInput& input);
std::optional<ControllerInput> DecodeControllerInput(int code);

// "Pad 1 Button 3", "Pad 2 Hat Up", "Pad 1 Axis 2-", "Pad 1 A", "Pad 1 Left Stick Up".
// Pads and raw buttons and axes count from 1 in words. Empty for an unknown input.
std::string ControllerInputName(const ControllerInput& input);

// Where an axis value (-32768 .. 32767) lies: -1 pushed past half way down, +1 up, 0 between.
int AxisSide(int value);

}  // namespace bw
