#pragma once
// What the kernel's input devices reported, with the kernel's own time of each report: the
// reader thread (evdev_reader.h) writes it, the frame loop's event source reads it. A press the
// game learns of from elsewhere (the X server, SDL's own reading of a pad) takes its kernel
// stamp from here, and each change stamps one press at most: a press is never counted twice.
// On a bare console the keys and mouse buttons come from here alone (TakeKeysAndButtons).
//
// Changes older than a few seconds are forgotten: memory stays bounded whatever nobody takes.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace bw {

// What a device is good for, as bits: one device may be several (an encoder that is a
// keyboard and a pad).
enum KernelDeviceKind : unsigned {
    kKeyboardDevice = 1,
    kMouseDevice = 2,
    kPadDevice = 4,
};

struct KernelChange {
    enum class Type : std::uint8_t { Key, Abs };  // a key or button; an axis or hat
    int device = 0;                               // the log's number for the device
    Type type = Type::Key;
    std::uint16_t code = 0;   // the kernel's code (KEY_A, BTN_SOUTH, ABS_HAT0X, ...)
    std::int32_t value = 0;   // key: 1 down, 0 up; axis: the new value
    std::int64_t timeUs = 0;  // the kernel's stamp, CLOCK_MONOTONIC microseconds
    bool taken = false;
};

struct KernelDevice {
    int id = 0;
    std::string path;  // /dev/input/eventN
    std::string name;
    unsigned kinds = 0;
    // The device's key and button codes in the order SDL numbers a joystick's buttons: those
    // from BTN_JOYSTICK up, then those below.
    std::vector<std::uint16_t> joystickButtons;
};

class KernelInputLog {
public:
    // How long a change is kept for a press to claim it.
    static constexpr std::int64_t kKeepUs = 3'000'000;

    // --- the reader's side ----------------------------------------------------------------
    int AddDevice(KernelDevice device);  // returns its id
    void RemoveDevice(int id);
    void Add(const KernelChange& change);
    // The kernel's queue for the device overflowed: whatever happened on it from fromUs to
    // toUs is lost, so a press learned of elsewhere in that span is void (TakeFor...).
    void Dropped(int id, std::int64_t fromUs, std::int64_t toUs);

    // --- the frame loop's side --------------------------------------------------------------
    bool HoldsKinds(unsigned kinds) const;
    bool HoldsPath(const std::string& path) const;

    // A key or button of a keyboard or mouse that another source reported at aroundUs (the X
    // server's time, which follows the kernel's by a little): the oldest unclaimed change with
    // that code and value from aroundUs - 250 ms to aroundUs + slackUs. Claimed when found.
    std::optional<std::int64_t> TakeKeyNear(std::uint16_t code, bool down, std::int64_t aroundUs,
                                            std::int64_t slackUs);
    // A pad's button SDL numbered buttonIndex, read by SDL at readUs from the device at path:
    // the oldest unclaimed change of that button (or, when SDL's numbering is not known, of
    // any button) in that direction no later than readUs.
    std::optional<std::int64_t> TakePadButton(const std::string& path, int buttonIndex, bool down,
                                              std::int64_t readUs);
    // A pad's axis or hat change read by SDL at readUs: the oldest unclaimed axis change of
    // that device no later than readUs.
    std::optional<std::int64_t> TakePadAxis(const std::string& path, std::int64_t readUs);
    // Whether a press at path read at readUs may have been lost in an overflow of ours: then
    // it has no trustworthy time and is void.
    bool LostNear(const std::string& path, std::int64_t readUs) const;
    // Every unclaimed key and mouse button change of keyboards and mice, oldest first,
    // claimed: on a bare console these are the keys and buttons.
    void TakeKeysAndButtons(std::vector<KernelChange>& out);

    // Waits up to timeoutUs (real time) for a change newer than the ones seen so far; false when
    // none came.
    bool WaitForMore(std::int64_t timeoutUs);

private:
    const KernelDevice* Find(int id) const;
    const KernelDevice* FindPath(const std::string& path) const;
    void Forget(std::int64_t nowUs);

    mutable std::mutex mutex_;
    std::condition_variable more_;
    std::uint64_t added_ = 0;  // changes added so far
    int nextId_ = 1;
    std::vector<KernelDevice> devices_;
    std::deque<KernelChange> changes_;  // in the order the reader saw them
    struct Gap {
        int device = 0;
        std::int64_t fromUs = 0, toUs = 0;
    };
    std::vector<Gap> gaps_;
};

}  // namespace bw
