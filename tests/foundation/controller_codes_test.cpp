// Controller inputs as key codes, their names in words, the pad slots, and the key lines of the
// settings file that hold them. Pure: no SDL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/controller_input.h"
#include "core/controller_slots.h"
#include "core/input_names.h"
#include "settings/known_inputs.h"
#include "settings/settings_file.h"

namespace bw {
namespace {

using Kind = ControllerInputKind;

// One row of the code table: a controller input, the number it is stored as, and the words it is
// shown as.
struct CodeCase {
    ControllerInput input;
    int code;
    const char* name;
};

// The encoding is the file format: these numbers must never change.
const std::vector<CodeCase> kCodes = {
    {{0, Kind::Button, 0}, 4096, "Pad 1 Button 1"},
    {{0, Kind::Button, 2}, 4098, "Pad 1 Button 3"},
    {{1, Kind::Hat, 0}, 5248, "Pad 2 Hat Up"},
    {{1, Kind::Hat, 3}, 5251, "Pad 2 Hat Left"},
    {{0, Kind::Hat, 6}, 4230, "Pad 1 Hat 2 Down"},
    {{0, Kind::AxisPlus, 1}, 4353, "Pad 1 Axis 2+"},
    {{2, Kind::AxisMinus, 0}, 6528, "Pad 3 Axis 1-"},
    {{0, Kind::Button, 127}, 4223, "Pad 1 Button 128"},
    {{0, Kind::PadButton, 0}, 4608, "Pad 1 A"},
    {{3, Kind::PadButton, 6}, 7686, "Pad 4 Start"},
    {{0, Kind::PadButton, 11}, 4619, "Pad 1 D-pad Up"},
    {{0, Kind::PadAxisPlus, 5}, 4741, "Pad 1 Right Trigger"},
    {{1, Kind::PadAxisMinus, 1}, 5889, "Pad 2 Left Stick Up"},
    {{27, Kind::PadAxisMinus, 3}, 32515, "Pad 28 Right Stick Up"},  // the largest code
};

// Each row is checked both ways: encoding gives the code, decoding gives back the input, and the
// name is the same whether it comes from the input or from the code. The codes follow 4096 + slot
// * 1024 + kind * 128 + index; for example, Pad 2 Left Stick Up is 4096 + 1024 + 6 * 128 + 1 =
// 5889.
TEST(ControllerCodes, EncodeDecodeAndNameInWords) {
    for (const CodeCase& c : kCodes) {
        const auto code = EncodeControllerInput(c.input);
        ASSERT_TRUE(code.has_value()) << c.name;
        EXPECT_EQ(*code, c.code) << c.name;
        EXPECT_EQ(DecodeControllerInput(c.code), c.input) << c.name;
        EXPECT_EQ(ControllerInputName(c.input), c.name);
        EXPECT_EQ(InputName(c.code), c.name);
        EXPECT_TRUE(IsKnownInputCode(c.code)) << c.name;
    }
}

TEST(ControllerCodes, InputsNoKeySettingCanNameAreRefused) {
    // Each entry falls outside a range the encoding has room for: slot below 0 or at
    // kControllerSlots, button index past 127, pad button at kPadButtonCount, trigger index 4 on
    // the minus side, or axis index 6.
    const std::vector<ControllerInput> refused = {
        {-1, Kind::Button, 0},     {kControllerSlots, Kind::Button, 0},
        {0, Kind::Button, 128},    {0, Kind::PadButton, kPadButtonCount},
        {0, Kind::PadAxisPlus, 6}, {0, Kind::PadAxisMinus, 4},  // a trigger has no minus
        {0, Kind::Button, -1},
    };
    // A refused input gets both no code and an empty name, so nothing can be written for it or
    // shown.
    for (const ControllerInput& input : refused) {
        EXPECT_FALSE(EncodeControllerInput(input).has_value())
            << input.slot << " " << static_cast<int>(input.kind) << " " << input.index;
        EXPECT_EQ(ControllerInputName(input), "");
    }
}

// Codes 1 to 254 are keyboard keys; any without a word of its own is shown as "Key N". Code 0 is
// no key, so its name is empty. Codes that are neither a key nor a valid controller input are
// unknown and shown as "Code N".
TEST(InputCodes, KnownCodesAndTheirNames) {
    struct Case {
        int code;
        bool known;
        const char* name;
    };
    // The last three rows land in the controller range but decode to kind 7, to pad button index
    // kPadButtonCount, and to the minus side of trigger 4, all of which encoding refuses.
    const std::vector<Case> cases = {
        {0, false, ""},
        {65, true, "A"},
        {'5', true, "5"},
        {27, true, "Escape"},
        {13, true, "Enter"},
        {32, true, "Space"},
        {97, true, "Num 1"},
        {112, true, "F1"},
        {135, true, "F24"},
        {186, true, ";"},
        {200, true, "Key 200"},
        {254, true, "Key 254"},
        {255, false, "Code 255"},
        {600, false, "Code 600"},
        {4095, false, "Code 4095"},
        {-1, false, "Code -1"},
        {4096 + 7 * 128, false, "Code 4992"},  // no input kind 7
        {4096 + 4 * 128 + kPadButtonCount, false, "Code 4629"},
        {4096 + 6 * 128 + 4, false, "Code 4868"},  // minus side of a trigger
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsKnownInputCode(c.code), c.known) << c.code;
        EXPECT_EQ(InputName(c.code), c.name) << c.code;
    }
}

// The threshold is 16384 on either side, half of the 16-bit range, so 16383 is still at rest and
// -16384 already counts as pressed.
TEST(ControllerCodes, AnAxisCountsAsPressedFromHalfWay) {
    const std::vector<std::pair<int, int>> cases = {
        {0, 0}, {16383, 0}, {16384, 1}, {32767, 1}, {-16383, 0}, {-16384, -1}, {-32768, -1},
    };
    for (const auto& [value, side] : cases) EXPECT_EQ(AxisSide(value), side) << value;
}

// Each step connects (identity) or disconnects (slot) and expects a slot.
struct SlotStep {
    // Each connect row gives the slot Connect must return; each null row is followed by a check
    // that the slot is free.
    const char* connect;  // null: disconnect `slot`
    int slot;
};
struct SlotCase {
    const char* name;
    std::vector<SlotStep> steps;
};

// A fresh ControllerSlots is used for each case, so its memory of which identity held which slot
// starts empty.
TEST(ControllerSlots, WhoGetsWhichPad) {
    const std::vector<SlotCase> cases = {
        {"devices fill the slots in the order they arrive", {{"pad", 0}, {"pad", 1}, {"stick", 2}}},
        {"the first of two identical pads returns to its own slot",
         {{"pad", 0}, {"pad", 1}, {nullptr, 0}, {"pad", 0}}},
        {"the second of two identical pads returns to its own slot",
         {{"pad", 0}, {"pad", 1}, {nullptr, 1}, {"pad", 1}}},
        {"both gone and back: each takes a slot of that model, lowest first",
         {{"pad", 0}, {"pad", 1}, {nullptr, 1}, {nullptr, 0}, {"pad", 0}, {"pad", 1}}},
        {"another device does not take an absent device's slot while a new one is free",
         {{"pad", 0}, {nullptr, 0}, {"stick", 1}, {"pad", 0}}},
        {"a device's slot follows its identity, not its arrival",
         {{"pad", 0}, {"stick", 1}, {nullptr, 1}, {nullptr, 0}, {"stick", 1}, {"pad", 0}}},
    };
    for (const SlotCase& c : cases) {
        ControllerSlots slots;
        for (const SlotStep& step : c.steps) {
            if (step.connect) {
                EXPECT_EQ(slots.Connect(step.connect), step.slot) << c.name;
                EXPECT_TRUE(slots.InUse(step.slot)) << c.name;
            } else {
                slots.Disconnect(step.slot);
                EXPECT_FALSE(slots.InUse(step.slot)) << c.name;
            }
        }
    }
}

// Connect returns -1 once all kControllerSlots slots are taken. After that, a free slot no longer
// waits for its old device: "stick" takes 3, the lowest free slot, even though "pad" left it.
TEST(ControllerSlots, WhenEverySlotHasBeenUsedANewDeviceTakesTheLowestFreeOne) {
    ControllerSlots slots;
    for (int i = 0; i < kControllerSlots; ++i) EXPECT_EQ(slots.Connect("pad"), i);
    EXPECT_EQ(slots.Connect("pad"), -1);  // full
    slots.Disconnect(5);
    slots.Disconnect(3);
    EXPECT_EQ(slots.Connect("stick"), 3);
    EXPECT_EQ(slots.Connect("pad"), 5);
}

// The key lines keep plain numbers: controller codes are written and read like key codes.
TEST(SettingsFileWithControllers, ControllerCodesRoundTripAsPlainNumbers) {
    // The fields are assigned in the order of the file's key lines, so the expected text below can
    // check them as one run.
    GameSettings keys;
    keys.KeyP1Cock = 4096;
    keys.KeyP1Fire = 4098;
    keys.KeyP2Cock = 5248;
    keys.KeyP2Fire = 32515;
    keys.KeyStart1 = 49;
    keys.KeyStart2 = 50;
    keys.KeyCoinUp = 4741;
    keys.KeyViewChange = 86;
    keys.KeyExit = 27;
    const SettingsDialogValues values{.resolutionText = "640x480", .texturePosition = 1};
    const std::string text = FormatSettingsFile(640, 480, values, keys);
    // Each value is written on its own line with a space on both sides and CRLF, whether it is a
    // key code or a controller code.
    EXPECT_NE(text.find(" 4096 \r\n 4098 \r\n 5248 \r\n 32515 \r\n 49 \r\n"), std::string::npos);
    GameSettings back = LoadSettingsFromMemory(text);
    // An empty list of messages means every code read back was known, so nothing was dropped.
    EXPECT_TRUE(ForgetUnknownInputs(back, "bwd.cfg").empty());
    EXPECT_EQ(back.KeyP1Cock, 4096);
    EXPECT_EQ(back.KeyP2Fire, 32515);
    EXPECT_EQ(back.KeyCoinUp, 4741);
}

TEST(SettingsFileWithControllers, AnUnknownCodeIsDroppedWithOneMessageNamingItsLine) {
    // Lines 12 to 20: 600 (no input) on line 14, 4992 (no input kind 7) on line 19.
    const std::string text =
        " 640 \r\n 480 \r\n 1 \r\n 0 \r\n 1 \r\n 1 \r\n 1 \r\n 0 \r\n 1 \r\n 0 \r\n 1 \r\n"
        " 65 \r\n 4097 \r\n 600 \r\n 76 \r\n 49 \r\n 50 \r\n 53 \r\n 4992 \r\n 0 \r\n";
    GameSettings s = LoadSettingsFromMemory(text);
    // Each message begins with the path that was passed in and the line number, so the user can
    // find the value in the file.
    const auto messages = ForgetUnknownInputs(s, "/games/bw/bwd.cfg");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("/games/bw/bwd.cfg line 14: 600"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("player 2 cock"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("line 19: 4992"), std::string::npos) << messages[1];
    // A dropped code becomes 0, the same as a line that never set a key.
    EXPECT_EQ(s.KeyP2Cock, 0);
    EXPECT_EQ(s.KeyViewChange, 0);
    // Known codes and a line of 0 (no key) stay, without a message.
    EXPECT_EQ(s.KeyP1Cock, 65);
    EXPECT_EQ(s.KeyP1Fire, 4097);
    EXPECT_EQ(s.KeyExit, 0);
}

}  // namespace
}  // namespace bw
