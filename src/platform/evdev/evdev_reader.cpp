/*
 * Watches a Linux input folder for event device nodes and feeds their key and axis changes into a
 * KernelInputLog from a background thread. Start opens the nodes already present and arms an
 * inotify watch; Run then polls a wake pipe, the watch and every open device. Each device's events
 * are gathered into a packet that reaches the log only at the next SYN_REPORT. Devices are
 * classified from sysfs capability bitmaps before being opened. After a kernel queue overflow the
 * gap is reported and held keys are resynchronised. The destructor wakes and joins the thread
 * before closing every descriptor.
 */
#include "platform/evdev/evdev_reader.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/clock.h"

namespace bw {
namespace {

// An index past the end reads false, so an empty bitmap from an unreadable sysfs file lacks every
// bit.
bool Bit(const std::vector<bool>& bits, unsigned index) {
    return index < bits.size() && bits[index];
}

// Both ends are included.
bool AnyBit(const std::vector<bool>& bits, unsigned from, unsigned to) {
    for (unsigned i = from; i <= to; ++i)
        if (Bit(bits, i)) return true;
    return false;
}

// Only the first line is read; a missing file gives an empty string, which parses to no bits.
std::string ReadLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Accepts "event" followed by one or more digits and nothing else, so "event" alone or "event3x"
// is refused.
bool IsEventNode(const std::string& name) {
    return name.size() > 5 && name.compare(0, 5, "event") == 0 &&
           std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Seconds and microseconds are joined into one count, on CLOCK_MONOTONIC once TryOpen has set
// EVIOCSCLOCKID.
std::int64_t StampUs(const input_event& e) {
    return static_cast<std::int64_t>(e.input_event_sec) * 1'000'000 + e.input_event_usec;
}

}  // namespace

std::vector<bool> ParseCapabilityBits(const std::string& text) {
    // Words of the kernel's unsigned long, most significant first; the last is bits 0 up.
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    // With a 64-bit unsigned long each word covers 64 bits and may have at most 16 hex digits.
    constexpr unsigned kBitsPerWord = sizeof(unsigned long) * 8;
    std::vector<bool> bits(words.size() * kBitsPerWord, false);
    for (std::size_t w = 0; w < words.size(); ++w) {
        // Words are taken from the last, so word w of the text fills bits from w x 64 up; "1 8000"
        // on a 64-bit build sets bits 64 and 15.
        const std::string& word = words[words.size() - 1 - w];
        // One malformed word empties the whole result, so a bad file reads as no capabilities; the
        // length and digit checks also keep stoul from throwing.
        if (word.empty() || word.size() > kBitsPerWord / 4 ||
            word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return {};
        const unsigned long value = std::stoul(word, nullptr, 16);
        for (unsigned b = 0; b < kBitsPerWord; ++b)
            if ((value >> b) & 1UL) bits[w * kBitsPerWord + b] = true;
    }
    return bits;
}

unsigned KindsOf(const DeviceCapabilities& caps) {
    unsigned kinds = 0;
    if (Bit(caps.ev, EV_KEY)) {
        // Typing keys, not a power button or a lid: Escape to the keypad's full stop.
        if (AnyBit(caps.key, KEY_ESC, KEY_KPDOT)) kinds |= kKeyboardDevice;
        // A mouse needs relative X and Y and a left button, so a device that reports only absolute
        // axes is no mouse.
        if (Bit(caps.ev, EV_REL) && Bit(caps.rel, REL_X) && Bit(caps.rel, REL_Y) &&
            Bit(caps.key, BTN_LEFT))
            kinds |= kMouseDevice;
        // Joystick and gamepad buttons, and the many buttons of large encoders.
        if (AnyBit(caps.key, BTN_JOYSTICK, BTN_THUMBR) ||
            AnyBit(caps.key, BTN_TRIGGER_HAPPY1, BTN_TRIGGER_HAPPY40))
            kinds |= kPadDevice;
    }
    // The bits combine, so a keyboard with a built-in pointer is both a keyboard and a mouse.
    return kinds;
}

// Buttons from BTN_JOYSTICK up come first in code order, then lower codes such as keys and mouse
// buttons; KEY_MAX itself and above are left out.
std::vector<std::uint16_t> JoystickButtonOrder(const std::vector<bool>& keyBits) {
    std::vector<std::uint16_t> order;
    for (unsigned code = BTN_JOYSTICK; code < KEY_MAX; ++code)
        if (Bit(keyBits, code)) order.push_back(static_cast<std::uint16_t>(code));
    for (unsigned code = 0; code < BTN_JOYSTICK; ++code)
        if (Bit(keyBits, code)) order.push_back(static_cast<std::uint16_t>(code));
    return order;
}

EvdevReader::EvdevReader(KernelInputLog& log, std::string inputFolder, std::string sysFolder)
    : log_(log), inputFolder_(std::move(inputFolder)), sysFolder_(std::move(sysFolder)) {}

EvdevReader::~EvdevReader() {
    // stop_ is set before the wake byte is written, so Run, once woken from poll, sees it and
    // returns.
    stop_ = true;
    if (wake_[1] >= 0) {
        const char byte = 1;
        // The byte only wakes poll; Run never reads its value.
        [[maybe_unused]] const auto written = write(wake_[1], &byte, 1);
    }
    // Joined before any descriptor closes, so the thread is not polling or reading them while they
    // go.
    if (thread_.joinable()) thread_.join();
    for (Open& device : open_) close(device.fd);
    for (int fd : {inotify_, wake_[0], wake_[1]})
        if (fd >= 0) close(fd);
}

bool EvdevReader::Start() {
    // Non-blocking, so Run's single read after poll cannot wait.
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) return false;
    // A node appears as root's, and udev gives it its group a moment later (IN_ATTRIB).
    if (inotify_add_watch(inotify_, inputFolder_.c_str(),
                          IN_CREATE | IN_ATTRIB | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM) < 0) {
        close(inotify_);
        inotify_ = -1;
        return false;
    }
    // The wake pipe is how the destructor ends poll's wait without a timeout.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    std::error_code error;
    std::vector<std::string> names;
    // The error_code form leaves the list empty instead of throwing when the folder cannot be
    // read.
    for (const auto& entry : std::filesystem::directory_iterator(inputFolder_, error))
        if (IsEventNode(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    // Plain string order, so devices reach the log as event0, event1, event10, event2 when all
    // four exist.
    std::sort(names.begin(), names.end());
    // atStart is true here, so permission refusals are counted and the refusing group is noted.
    for (const std::string& name : names) TryOpen(name, true);
    // The thread starts only after the first opens, so Run never races them over open_.
    thread_ = std::thread([this] { Run(); });
    return true;
}

bool EvdevReader::TryOpen(const std::string& name, bool atStart) {
    const std::string path = inputFolder_ + "/" + name;
    // A path already open counts as success, so the IN_ATTRIB that follows a node's IN_CREATE does
    // not open it twice.
    if (std::any_of(open_.begin(), open_.end(), [&](const Open& o) { return o.path == path; }))
        return true;
    // Capabilities come from the node's sysfs entry, so devices of no use are passed over without
    // opening them.
    const std::filesystem::path caps = std::filesystem::path(sysFolder_) / name / "device";
    DeviceCapabilities capabilities{ParseCapabilityBits(ReadLine(caps / "capabilities/ev")),
                                    ParseCapabilityBits(ReadLine(caps / "capabilities/key")),
                                    ParseCapabilityBits(ReadLine(caps / "capabilities/rel")),
                                    ParseCapabilityBits(ReadLine(caps / "capabilities/abs"))};
    const unsigned kinds = KindsOf(capabilities);
    // Kinds 0 means no typing keys, no pointer and no pad buttons.
    if (kinds == 0) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only refusals during Start are counted; a node that appears later may be refused just
        // until udev gives it its group, which its IN_ATTRIB then retries.
        if (atStart && (errno == EACCES || errno == EPERM)) {
            // Post-increment: the group is looked up for the first refused node only.
            if (access_.refused++ == 0) {
                // The group that may read it; a node only root may read (no udev to give it
                // its group) names none.
                struct stat st {};
                // Needs a group other than root's with read permission; otherwise access_.group is
                // left as it was.
                if (stat(path.c_str(), &st) == 0 && st.st_gid != 0 && (st.st_mode & S_IRGRP))
                    if (const group* g = getgrgid(st.st_gid)) access_.group = g->gr_name;
            }
        }
        return false;
    }
    // The kernel's stamps on the game's own clock; a device that refuses is no event device.
    int clockId = CLOCK_MONOTONIC;
    // Without this the kernel stamps events with its default realtime clock, which does not
    // compare with monotonic times.
    if (ioctl(fd, EVIOCSCLOCKID, &clockId) != 0) {
        close(fd);
        return false;
    }
    Open device;
    device.fd = fd;
    device.path = path;
    device.kinds = kinds;
    char deviceName[256] = {};
    // Asking for one byte less keeps the zero-filled last byte as the terminator even for a long
    // name.
    if (ioctl(fd, EVIOCGNAME(sizeof deviceName - 1), deviceName) >= 0) device.name = deviceName;
    device.id =
        log_.AddDevice(KernelDevice{.path = path,
                                    .name = device.name,
                                    .kinds = kinds,
                                    .joystickButtons = JoystickButtonOrder(capabilities.key)});
    // held starts empty, so this first resync reports nothing up and only records keys already
    // down when the device opens.
    Resync(device, SteadyClock().NowUs());
    if (atStart) ++access_.readable;
    // Added last, after every step that can fail, so open_ holds only fully set-up devices.
    open_.push_back(std::move(device));
    return true;
}

void EvdevReader::Close(const std::string& path) {
    const auto it =
        std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.path == path; });
    // A path that was never opened, such as the deletion of a node that was passed over, is
    // ignored.
    if (it == open_.end()) return;
    log_.RemoveDevice(it->id);
    if (it->fd >= 0) close(it->fd);
    open_.erase(it);
}

void EvdevReader::Run() {
    std::vector<pollfd> fds;
    while (!stop_) {
        // Slots 0 and 1 are fixed for the wake pipe and inotify, so device i sits at slot i + 2;
        // the list is rebuilt each pass because open_ changes.
        fds.assign({{wake_[0], POLLIN, 0}, {inotify_, POLLIN, 0}});
        for (const Open& device : open_) fds.push_back({device.fd, POLLIN, 0});
        // No timeout: poll returns only for input, a hot-plug event, the wake byte or a signal.
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            // Any other poll error ends the thread for good.
            return;
        }
        if (stop_) return;
        // Devices first, in the order polled (the list changes below); one that went (ENODEV)
        // is let go after the loop.
        std::vector<std::string> gone;
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            // Nothing is closed until after this loop, so open_ still lines up with the slots that
            // were polled.
            Open& device = open_[i - 2];
            if ((fds[i].revents & POLLIN) != 0) ReadFrom(device);
            // ReadFrom sets fd to -1 after a failed read, such as when the device is unplugged.
            if (device.fd < 0 || (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                gone.push_back(device.path);
        }
        // Close also removes the device from the log.
        for (const std::string& path : gone) Close(path);
        if (fds[1].revents & POLLIN) {
            alignas(inotify_event) char buffer[4096];
            // One read of up to 4096 bytes; records that do not fit stay queued and raise POLLIN
            // again on the next poll.
            const ssize_t got = read(inotify_, buffer, sizeof buffer);
            for (ssize_t at = 0; got > 0 && at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                // Each record is a header followed by e->len bytes of name, padding included.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                // Events with no name, or for nodes that are not event nodes, are skipped.
                if (e->len == 0 || !IsEventNode(e->name)) continue;
                // Deletion or a move out lets the device go; creation, a change of attributes or a
                // move in tries to open it.
                if (e->mask & (IN_DELETE | IN_MOVED_FROM))
                    Close(inputFolder_ + "/" + e->name);
                else
                    TryOpen(e->name, false);
            }
        }
    }
}

void EvdevReader::ReadFrom(Open& device) {
    input_event events[64];
    for (;;) {
        // Reads up to 64 events at a time and loops until the non-blocking descriptor is drained.
        const ssize_t got = read(device.fd, events, sizeof events);
        if (got < 0) {
            if (errno == EINTR) continue;
            // EAGAIN only means drained; any other error closes the descriptor and marks it -1 for
            // Run to let the device go.
            if (errno != EAGAIN) {
                close(device.fd);
                device.fd = -1;
            }
            return;
        }
        if (got == 0) return;
        // The kernel hands out whole events, so got is a whole number of events.
        const std::size_t count = static_cast<std::size_t>(got) / sizeof(input_event);
        for (std::size_t i = 0; i < count; ++i) {
            const input_event& e = events[i];
            const std::int64_t atUs = StampUs(e);
            // SYN_DROPPED means the kernel's queue overflowed; everything up to the next
            // SYN_REPORT is incomplete, so the partial packet is thrown away.
            if (e.type == EV_SYN && e.code == SYN_DROPPED) {
                device.dropping = true;
                device.packet.clear();
            } else if (e.type == EV_SYN && e.code == SYN_REPORT) {
                if (device.dropping) {
                    device.dropping = false;
                    // The log is given the span from the last complete report to this one.
                    log_.Dropped(device.id, device.lastReportUs, atUs);
                    Resync(device, atUs);
                    // exchange lets only the first overflow of all devices print a message.
                    if (!overflowSaid_.exchange(true))
                        std::fprintf(
                            stderr,
                            "brasswood: %s: the kernel's queue of its input overflowed; "
                            "the presses made then do not count\n",
                            device.name.empty() ? device.path.c_str() : device.name.c_str());
                } else {
                    // A packet's changes reach the log together and only once complete, each with
                    // its own kernel stamp.
                    for (const KernelChange& change : device.packet) log_.Add(change);
                }
                device.packet.clear();
                device.lastReportUs = atUs;
            } else if (device.dropping) {
                continue;  // swallowed by the overflow: void
            } else if (e.type == EV_KEY && (e.value == 0 || e.value == 1)) {  // 2: a repeat
                auto held = std::find(device.held.begin(), device.held.end(), e.code);
                // held mirrors the keys the device last reported down, one entry per code, for
                // Resync to compare against.
                if (e.value == 1 && held == device.held.end()) device.held.push_back(e.code);
                if (e.value == 0 && held != device.held.end()) device.held.erase(held);
                device.packet.push_back(
                    {device.id, KernelChange::Type::Key, e.code, e.value, atUs});
            } else if (e.type == EV_ABS && (device.kinds & kPadDevice)) {
                device.packet.push_back(
                    {device.id, KernelChange::Type::Abs, e.code, e.value, atUs});
            }
        }
    }
}

// After an overflow (and when a device is first opened): what is held now, from the kernel.
// Keys that went up unseen are reported up; keys that went down unseen were pressed in the gap
// and are void, so they are only noted as held.
void EvdevReader::Resync(Open& device, std::int64_t atUs) {
    // Enough whole words for KEY_CNT bits, plus one spare word.
    unsigned long bits[KEY_CNT / (8 * sizeof(unsigned long)) + 1] = {};
    // When the query fails nothing changes and held stays as it was.
    if (ioctl(device.fd, EVIOCGKEY(sizeof bits), bits) < 0) return;
    const auto isDown = [&](unsigned code) {
        constexpr unsigned kWord = 8 * sizeof(unsigned long);
        return (bits[code / kWord] >> (code % kWord)) & 1UL;
    };
    std::vector<std::uint16_t> nowHeld;
    for (unsigned code = 0; code < KEY_CNT; ++code)
        if (isDown(code)) nowHeld.push_back(static_cast<std::uint16_t>(code));
    // A key that was held but is up now is reported up, stamped at atUs; keys newly down are not
    // reported down.
    for (std::uint16_t code : device.held)
        if (std::find(nowHeld.begin(), nowHeld.end(), code) == nowHeld.end())
            log_.Add({device.id, KernelChange::Type::Key, code, 0, atUs});
    device.held = std::move(nowHeld);
}

}  // namespace bw
