// The kernel's input devices: which devices are read (by their capabilities), how a press
// learned of from the X server or SDL takes the kernel's stamp exactly once, and the keys a
// bare console takes from the kernel alone.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/evdev/evdev_keys.h"
#include "platform/evdev/evdev_reader.h"
#include "platform/evdev/kernel_input_log.h"

namespace bw {
namespace {

// A capability bitmap as sysfs prints it: unsigned long words, the most significant first,
// in hexadecimal without leading zeros.
std::string Bitmap(std::initializer_list<unsigned> bits) {
    constexpr unsigned kWord = sizeof(unsigned long) * 8;
    std::vector<unsigned long> words(1, 0);
    for (unsigned bit : bits) {
        if (bit / kWord >= words.size()) words.resize(bit / kWord + 1, 0);
        words[bit / kWord] |= 1UL << (bit % kWord);
    }
    std::string text;
    char word[32];
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
        std::snprintf(word, sizeof word, "%lx", *it);
        text += (text.empty() ? "" : " ") + std::string(word);
    }
    return text;
}

DeviceCapabilities Caps(std::initializer_list<unsigned> ev, std::initializer_list<unsigned> key,
                        std::initializer_list<unsigned> rel = {},
                        std::initializer_list<unsigned> abs = {}) {
    return {ParseCapabilityBits(Bitmap(ev)), ParseCapabilityBits(Bitmap(key)),
            ParseCapabilityBits(Bitmap(rel)), ParseCapabilityBits(Bitmap(abs))};
}

TEST(KernelDevices, KindsComeFromTheCapabilities) {
    // An AT keyboard as a 64-bit kernel lists it.
    const DeviceCapabilities keyboard{
        ParseCapabilityBits("120013"),
        ParseCapabilityBits("402000000 3803078f800d001 feffffdfffefffff fffffffffffffffe"),
        {},
        {}};
    struct Case {
        const char* what;
        DeviceCapabilities caps;
        unsigned kinds;
    } cases[] = {
        {"keyboard", keyboard, kKeyboardDevice},
        {"mouse", Caps({EV_SYN, EV_KEY, EV_REL}, {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE}, {REL_X, REL_Y}),
         kMouseDevice},
        {"gamepad encoder",
         Caps({EV_SYN, EV_KEY, EV_ABS}, {BTN_SOUTH, BTN_EAST, BTN_START}, {},
              {ABS_X, ABS_Y, ABS_HAT0X, ABS_HAT0Y}),
         kPadDevice},
        {"joystick encoder", Caps({EV_KEY, EV_ABS}, {BTN_TRIGGER, BTN_THUMB, BTN_BASE6}),
         kPadDevice},
        {"many-button encoder", Caps({EV_KEY}, {BTN_TRIGGER_HAPPY1, BTN_TRIGGER_HAPPY20}),
         kPadDevice},
        {"keyboard and pad in one", Caps({EV_KEY}, {KEY_5, KEY_1, BTN_SOUTH}),
         kKeyboardDevice | kPadDevice},
        {"power button", Caps({EV_SYN, EV_KEY}, {KEY_POWER}), 0},
        {"touchpad without buttons of its own", Caps({EV_KEY, EV_ABS}, {BTN_TOUCH}, {}, {ABS_X}),
         0},
        {"buttons but no key events", Caps({EV_SYN}, {KEY_A}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(KindsOf(c.caps), c.kinds) << c.what;
}

TEST(KernelDevices, CapabilityTextThatIsNotABitmapReadsAsNothing) {
    EXPECT_TRUE(ParseCapabilityBits("").empty());
    EXPECT_TRUE(ParseCapabilityBits("12 zz").empty());
    EXPECT_TRUE(ParseCapabilityBits("1234567890abcdef01").empty());  // wider than a word
    EXPECT_EQ(KindsOf({}), 0u);
}

TEST(KernelDevices, JoystickButtonsAreNumberedAsSdlNumbersThem) {
    // From BTN_JOYSTICK up first, then the codes below it (keys and BTN_MISC's 0 to 9).
    const auto order = JoystickButtonOrder(
        ParseCapabilityBits(Bitmap({KEY_A, BTN_0, BTN_SOUTH, BTN_TRIGGER, BTN_TRIGGER_HAPPY1})));
    EXPECT_EQ(order, (std::vector<std::uint16_t>{BTN_TRIGGER, BTN_SOUTH, BTN_TRIGGER_HAPPY1, KEY_A,
                                                 BTN_0}));
}

TEST(KernelDevices, KeysAndButtonsAsTheGameNamesThem) {
    struct Case {
        std::uint16_t code;
        std::int16_t key;
    } keys[] = {{KEY_A, 'A'},  {KEY_Q, 'Q'},   {KEY_L, 'L'},    {KEY_5, '5'},    {KEY_0, '0'},
                {KEY_ESC, 27}, {KEY_F2, 113},  {KEY_ENTER, 13}, {KEY_SPACE, 32}, {KEY_LEFTCTRL, 17},
                {KEY_UP, 38},  {KEY_KP5, 101}, {KEY_POWER, 0},  {KEY_MAX, 0}};
    for (const Case& c : keys) EXPECT_EQ(VirtualKeyFromKernel(c.code), c.key) << c.code;
    EXPECT_EQ(VirtualKeyFromKernel(0xffff), 0);
    EXPECT_EQ(MouseButtonFromKernel(BTN_LEFT), 0);
    EXPECT_EQ(MouseButtonFromKernel(BTN_RIGHT), 1);
    EXPECT_EQ(MouseButtonFromKernel(BTN_EXTRA), 4);
    EXPECT_EQ(MouseButtonFromKernel(BTN_SOUTH), -1);
    EXPECT_EQ(ModifierBitOfKernelKey(KEY_RIGHTSHIFT), 1);
    EXPECT_EQ(ModifierBitOfKernelKey(KEY_LEFTALT), 4);
    EXPECT_EQ(ModifierBitOfKernelKey(KEY_A), 0);
}

// A log with a keyboard, a mouse and a pad (buttons BTN_SOUTH, BTN_EAST; SDL's 0 and 1).
KernelDevice Device(const char* path, unsigned kinds, std::vector<std::uint16_t> buttons = {}) {
    KernelDevice device;
    device.path = path;
    device.kinds = kinds;
    device.joystickButtons = std::move(buttons);
    return device;
}

struct LogRig {
    KernelInputLog log;
    int keyboard = log.AddDevice(Device("/dev/input/event1", kKeyboardDevice));
    int mouse = log.AddDevice(Device("/dev/input/event2", kMouseDevice));
    int pad = log.AddDevice(Device("/dev/input/event3", kPadDevice, {BTN_SOUTH, BTN_EAST}));
    void Key(int device, std::uint16_t code, bool down, std::int64_t us) {
        log.Add({device, KernelChange::Type::Key, code, down ? 1 : 0, us});
    }
    void Axis(int device, std::uint16_t code, int value, std::int64_t us) {
        log.Add({device, KernelChange::Type::Abs, code, value, us});
    }
};

TEST(KernelStamps, APadPressTakesItsOwnButtonsStampOnce) {
    LogRig rig;
    // Player 2's fire 3 ms before player 1's, on one encoder; SDL reads both in one go.
    rig.Key(rig.pad, BTN_EAST, true, 10'000);
    rig.Key(rig.pad, BTN_SOUTH, true, 13'000);
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event3", 0, true, 20'000), 13'000);
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event3", 1, true, 20'000), 10'000);
    // The same press reported again finds nothing left to claim.
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event3", 1, true, 20'000), std::nullopt);
    // A release is not a press; a change after SDL's read is a later press.
    rig.Key(rig.pad, BTN_SOUTH, false, 30'000);
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event3", 0, true, 40'000), std::nullopt);
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event3", 0, false, 29'000), std::nullopt);
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event3", 0, false, 40'000), 30'000);
    // Another device, or one the log does not hold, gives nothing.
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event9", 0, true, 40'000), std::nullopt);
}

TEST(KernelStamps, ButtonsSdlNumbersOtherwiseTakeTheOldestPressOfThePad) {
    LogRig rig;
    rig.Key(rig.pad, BTN_SOUTH, true, 5'000);
    rig.Key(rig.pad, BTN_EAST, true, 6'000);
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event3", 7, true, 9'000), 5'000);
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event3", 7, true, 9'000), 6'000);
}

TEST(KernelStamps, PadAxesAndHatsTakeTheirChangesInOrder) {
    LogRig rig;
    rig.Axis(rig.pad, ABS_HAT0X, -1, 1'000);
    rig.Axis(rig.pad, ABS_HAT0X, 0, 2'000);
    rig.Key(rig.pad, BTN_SOUTH, true, 2'500);
    EXPECT_EQ(rig.log.TakePadAxis("/dev/input/event3", 3'000), 1'000);
    EXPECT_EQ(rig.log.TakePadAxis("/dev/input/event3", 3'000), 2'000);
    EXPECT_EQ(rig.log.TakePadAxis("/dev/input/event3", 3'000), std::nullopt);
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event3", 0, true, 3'000), 2'500);
}

TEST(KernelStamps, AKeyFromTheXServerTakesTheKernelsStampNearTheServersTime) {
    LogRig rig;
    rig.Key(rig.keyboard, KEY_S, true, 100'000);
    rig.Key(rig.pad, BTN_LEFT, true, 100'100);  // a pad's button never stands for a mouse's
    // The server stamped it 0.4 ms later, in its own millisecond.
    EXPECT_EQ(rig.log.TakeKeyNear(KEY_S, true, 100'400, 2'000), 100'000);
    EXPECT_EQ(rig.log.TakeKeyNear(KEY_S, true, 100'400, 2'000), std::nullopt);
    EXPECT_EQ(rig.log.TakeKeyNear(BTN_LEFT, true, 100'400, 2'000), std::nullopt);
    rig.Key(rig.mouse, BTN_LEFT, true, 100'200);
    EXPECT_EQ(rig.log.TakeKeyNear(BTN_LEFT, true, 100'400, 2'000), 100'200);
    // Too far from the server's time on either side: the server's own time stands.
    rig.Key(rig.keyboard, KEY_K, true, 200'000);
    EXPECT_EQ(rig.log.TakeKeyNear(KEY_K, true, 196'000, 2'000), std::nullopt);
    EXPECT_EQ(rig.log.TakeKeyNear(KEY_K, true, 600'000, 2'000), std::nullopt);
    EXPECT_EQ(rig.log.TakeKeyNear(KEY_K, false, 200'500, 2'000), std::nullopt);
    EXPECT_EQ(rig.log.TakeKeyNear(KEY_K, true, 200'500, 2'000), 200'000);
}

TEST(KernelStamps, AConsoleTakesEveryKeyAndButtonOnceInTheKernelsOrder) {
    LogRig rig;
    rig.Key(rig.keyboard, KEY_A, true, 3'000);
    rig.Key(rig.mouse, BTN_RIGHT, true, 1'000);  // read later, happened first
    rig.Key(rig.pad, BTN_SOUTH, true, 2'000);    // SDL's, as a pad
    rig.Axis(rig.pad, ABS_X, 100, 2'100);
    rig.Key(rig.keyboard, KEY_A, false, 4'000);
    std::vector<KernelChange> out;
    rig.log.TakeKeysAndButtons(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].code, BTN_RIGHT);
    EXPECT_EQ(out[1].code, KEY_A);
    EXPECT_EQ(out[1].value, 1);
    EXPECT_EQ(out[2].value, 0);
    out.clear();
    rig.log.TakeKeysAndButtons(out);
    EXPECT_TRUE(out.empty());
    // What the console took, a press learned of elsewhere cannot take again.
    EXPECT_EQ(rig.log.TakeKeyNear(KEY_A, true, 3'200, 2'000), std::nullopt);
}

TEST(KernelStamps, AnOverflowVoidsPadPressesInItsGapAndNoLonger) {
    LogRig rig;
    rig.log.Dropped(rig.pad, 50'000, 60'000);
    EXPECT_TRUE(rig.log.LostNear("/dev/input/event3", 61'000));
    EXPECT_FALSE(rig.log.LostNear("/dev/input/event3", 49'000));
    EXPECT_FALSE(rig.log.LostNear("/dev/input/event1", 61'000));
    EXPECT_FALSE(rig.log.LostNear("/dev/input/event3", 60'000 + KernelInputLog::kKeepUs + 1));
}

TEST(KernelStamps, WhatNobodyClaimsIsForgottenAndAGoneDeviceTakesItsChanges) {
    LogRig rig;
    rig.Key(rig.pad, BTN_SOUTH, true, 0);
    rig.Key(rig.keyboard, KEY_A, true, KernelInputLog::kKeepUs + 1'000);
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event3", 0, true, 2 * KernelInputLog::kKeepUs),
              std::nullopt);
    rig.Key(rig.pad, BTN_SOUTH, true, 11 * KernelInputLog::kKeepUs);
    rig.log.RemoveDevice(rig.pad);
    EXPECT_FALSE(rig.log.HoldsPath("/dev/input/event3"));
    EXPECT_FALSE(rig.log.HoldsKinds(kPadDevice));
    EXPECT_TRUE(rig.log.HoldsKinds(kKeyboardDevice));
    EXPECT_EQ(rig.log.TakePadButton("/dev/input/event3", 0, true, 12 * KernelInputLog::kKeepUs),
              std::nullopt);
}

TEST(KernelDevices, AMachineWithoutInputDevicesHasNothingToRead) {
    KernelInputLog log;
    EvdevReader reader(log, "/nonexistent/input", "/nonexistent/class");
    EXPECT_FALSE(reader.Start());
    EXPECT_EQ(reader.AccessAtStart().readable, 0);
}

}  // namespace
}  // namespace bw
