#pragma once
// Reads the kernel's input devices (/dev/input/event*) on a thread of its own, beside whoever
// else reads them (the X server, SDL): never exclusively, never blocking, each device's
// reports stamped by the kernel on CLOCK_MONOTONIC (EVIOCSCLOCKID), the game's own clock.
// Keyboards, mice and pads are told apart by the capabilities /sys/class/input lists; other
// devices are left alone. Devices plugged in later are found (inotify on the folder), and a
// device that goes is let go. What it reads goes into a KernelInputLog.
//
// Presses are whole packets (a change counts once its SYN_REPORT arrives); key repeats are
// ignored; an overflow of the kernel's queue (SYN_DROPPED) voids what it swallowed: the
// presses in the gap are never reported, keys found released after it are reported released
// at its end, and the game says so once.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/evdev/kernel_input_log.h"

namespace bw {

// What a device's capabilities make it, from the bitmaps /sys/class/input/eventN/device/
// capabilities/{ev,key,rel,abs} hold (hexadecimal words, the most significant first).
struct DeviceCapabilities {
    std::vector<bool> ev, key, rel, abs;
};
std::vector<bool> ParseCapabilityBits(const std::string& text);
unsigned KindsOf(const DeviceCapabilities& caps);
// The device's key and button codes in the order SDL numbers a joystick's buttons.
std::vector<std::uint16_t> JoystickButtonOrder(const std::vector<bool>& keyBits);

class EvdevReader {
public:
    struct Access {
        int readable = 0;   // keyboards, mice and pads opened
        int refused = 0;    // ones that could not be opened for lack of permission
        std::string group;  // the group that may read the first refused one ("input"), if any
    };

    // inputFolder holds the device nodes, sysFolder the class folder that describes them.
    explicit EvdevReader(KernelInputLog& log, std::string inputFolder = "/dev/input",
                         std::string sysFolder = "/sys/class/input");
    ~EvdevReader();
    EvdevReader(const EvdevReader&) = delete;
    EvdevReader& operator=(const EvdevReader&) = delete;

    // Opens every device of use that is there now and starts the thread; false when the folder
    // cannot be watched (a machine without kernel input devices).
    bool Start();
    Access AccessAtStart() const { return access_; }

private:
    struct Open {
        int fd = -1;
        int id = 0;
        std::string path;
        std::string name;
        unsigned kinds = 0;
        std::vector<KernelChange> packet;  // changes waiting for their SYN_REPORT
        std::vector<std::uint16_t> held;   // keys and buttons down, as last reported
        std::int64_t lastReportUs = 0;
        bool dropping = false;  // between a SYN_DROPPED and the next SYN_REPORT
    };

    bool TryOpen(const std::string& name, bool atStart);
    void Close(const std::string& path);
    void Run();
    void ReadFrom(Open& device);
    void Resync(Open& device, std::int64_t atUs);

    KernelInputLog& log_;
    std::string inputFolder_, sysFolder_;
    int inotify_ = -1;
    int wake_[2] = {-1, -1};
    std::vector<Open> open_;
    Access access_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> overflowSaid_{false};
    std::thread thread_;
};

}  // namespace bw
