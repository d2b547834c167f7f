// uinput_encoder: plays a script of key and button presses through kernel uinput devices, for
// tests that run the game on a board-like Linux (tests/board/vm.py boots one). Linux only; needs
// /dev/uinput (modprobe uinput) and, for the /dev/input/eventN nodes, evdev.
//
//   uinput_encoder [LOG]      reads commands on standard input, one a line:
//
//   keyboard NAME             a keyboard: letters, digits, F1-F12, Escape, Enter, Space, Tab,
//                             Backspace, arrows, shifts, controls, alts
//   pad NAME                  an arcade encoder as the cheap USB boards show: 16 buttons
//                             BTN_TRIGGER..BTN_DEAD, ABS_X/ABS_Y 0..255, a hat (HAT0X/HAT0Y)
//   gamepad NAME              a console-style pad: BTN_SOUTH..BTN_THUMBR, ABS_X/ABS_Y
//                             -32767..32767, a hat
//   press DEV CODE            key or button down
//   release DEV CODE          key or button up
//   tap DEV CODE              down, then up
//   axis DEV CODE VALUE       an axis or hat moves (CODE: ABS_X, ABS_HAT0X, ... or a number)
//   sleep MS
//   unplug DEV                the device goes away
//   stop PID MS               SIGSTOP a process, MS later SIGCONT (a stalled game)
//   # ...                     a comment; blank lines are skipped
//
// DEV is a device's NAME or its index (0 for the first made). CODE is a number or a name from
// the table below (KEY_A, KEY_ESC, BTN_SOUTH, ...).
//
// Output (standard output, or LOG), one line each, flushed at once:
//   device NAME /dev/input/eventN inputN       once the node exists
//   <us> NAME CODE VALUE <returned us>         for every key, button or axis event sent
//   <us> NAME unplugged | <us> stop PID | <us> cont PID
// <us> is CLOCK_MONOTONIC in microseconds, read just before the write() that sends the event
// and its SYN_REPORT (<returned us> once it returned); inside one machine it is the clock evdev
// stamps events with once the reader asks for it (EVIOCSCLOCKID), so a test can put each stamp the
// game took beside the moment the event was sent. A bad line is reported on standard error and ends
// the program with status 1 (a test's script with a typo must fail, not press nothing).

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct CodeName {
    const char* name;
    int code;
};

#define BW_CODE(c) \
    { #c, c }
// The names tests use; anything else can be given as a number.
constexpr CodeName kCodes[] = {
    BW_CODE(KEY_A),
    BW_CODE(KEY_B),
    BW_CODE(KEY_C),
    BW_CODE(KEY_D),
    BW_CODE(KEY_E),
    BW_CODE(KEY_F),
    BW_CODE(KEY_G),
    BW_CODE(KEY_H),
    BW_CODE(KEY_I),
    BW_CODE(KEY_J),
    BW_CODE(KEY_K),
    BW_CODE(KEY_L),
    BW_CODE(KEY_M),
    BW_CODE(KEY_N),
    BW_CODE(KEY_O),
    BW_CODE(KEY_P),
    BW_CODE(KEY_Q),
    BW_CODE(KEY_R),
    BW_CODE(KEY_S),
    BW_CODE(KEY_T),
    BW_CODE(KEY_U),
    BW_CODE(KEY_V),
    BW_CODE(KEY_W),
    BW_CODE(KEY_X),
    BW_CODE(KEY_Y),
    BW_CODE(KEY_Z),
    BW_CODE(KEY_0),
    BW_CODE(KEY_1),
    BW_CODE(KEY_2),
    BW_CODE(KEY_3),
    BW_CODE(KEY_4),
    BW_CODE(KEY_5),
    BW_CODE(KEY_6),
    BW_CODE(KEY_7),
    BW_CODE(KEY_8),
    BW_CODE(KEY_9),
    BW_CODE(KEY_F1),
    BW_CODE(KEY_F2),
    BW_CODE(KEY_F3),
    BW_CODE(KEY_F4),
    BW_CODE(KEY_F5),
    BW_CODE(KEY_F6),
    BW_CODE(KEY_F7),
    BW_CODE(KEY_F8),
    BW_CODE(KEY_F9),
    BW_CODE(KEY_F10),
    BW_CODE(KEY_F11),
    BW_CODE(KEY_F12),
    BW_CODE(KEY_ESC),
    BW_CODE(KEY_ENTER),
    BW_CODE(KEY_SPACE),
    BW_CODE(KEY_TAB),
    BW_CODE(KEY_BACKSPACE),
    BW_CODE(KEY_UP),
    BW_CODE(KEY_DOWN),
    BW_CODE(KEY_LEFT),
    BW_CODE(KEY_RIGHT),
    BW_CODE(KEY_LEFTSHIFT),
    BW_CODE(KEY_RIGHTSHIFT),
    BW_CODE(KEY_LEFTCTRL),
    BW_CODE(KEY_RIGHTCTRL),
    BW_CODE(KEY_LEFTALT),
    BW_CODE(KEY_RIGHTALT),
    // The joystick range: what a USB arcade encoder reports.
    BW_CODE(BTN_TRIGGER),
    BW_CODE(BTN_THUMB),
    BW_CODE(BTN_THUMB2),
    BW_CODE(BTN_TOP),
    BW_CODE(BTN_TOP2),
    BW_CODE(BTN_PINKIE),
    BW_CODE(BTN_BASE),
    BW_CODE(BTN_BASE2),
    BW_CODE(BTN_BASE3),
    BW_CODE(BTN_BASE4),
    BW_CODE(BTN_BASE5),
    BW_CODE(BTN_BASE6),
    BW_CODE(BTN_DEAD),
    // The gamepad range.
    BW_CODE(BTN_SOUTH),
    BW_CODE(BTN_EAST),
    BW_CODE(BTN_NORTH),
    BW_CODE(BTN_WEST),
    BW_CODE(BTN_TL),
    BW_CODE(BTN_TR),
    BW_CODE(BTN_TL2),
    BW_CODE(BTN_TR2),
    BW_CODE(BTN_SELECT),
    BW_CODE(BTN_START),
    BW_CODE(BTN_MODE),
    BW_CODE(BTN_THUMBL),
    BW_CODE(BTN_THUMBR),
    // Axes (for "axis").
    BW_CODE(ABS_X),
    BW_CODE(ABS_Y),
    BW_CODE(ABS_HAT0X),
    BW_CODE(ABS_HAT0Y),
};
#undef BW_CODE

constexpr int kKeyboardKeys[] = {
    KEY_A,         KEY_B,       KEY_C,         KEY_D,          KEY_E,          KEY_F,
    KEY_G,         KEY_H,       KEY_I,         KEY_J,          KEY_K,          KEY_L,
    KEY_M,         KEY_N,       KEY_O,         KEY_P,          KEY_Q,          KEY_R,
    KEY_S,         KEY_T,       KEY_U,         KEY_V,          KEY_W,          KEY_X,
    KEY_Y,         KEY_Z,       KEY_0,         KEY_1,          KEY_2,          KEY_3,
    KEY_4,         KEY_5,       KEY_6,         KEY_7,          KEY_8,          KEY_9,
    KEY_F1,        KEY_F2,      KEY_F3,        KEY_F4,         KEY_F5,         KEY_F6,
    KEY_F7,        KEY_F8,      KEY_F9,        KEY_F10,        KEY_F11,        KEY_F12,
    KEY_ESC,       KEY_ENTER,   KEY_SPACE,     KEY_TAB,        KEY_BACKSPACE,  KEY_UP,
    KEY_DOWN,      KEY_LEFT,    KEY_RIGHT,     KEY_LEFTSHIFT,  KEY_RIGHTSHIFT, KEY_LEFTCTRL,
    KEY_RIGHTCTRL, KEY_LEFTALT, KEY_RIGHTALT,  KEY_MINUS,      KEY_EQUAL,      KEY_COMMA,
    KEY_DOT,       KEY_SLASH,   KEY_SEMICOLON, KEY_APOSTROPHE, KEY_LEFTBRACE,  KEY_RIGHTBRACE,
    KEY_BACKSLASH, KEY_GRAVE,   KEY_CAPSLOCK,  KEY_HOME,       KEY_END,        KEY_PAGEUP,
    KEY_PAGEDOWN,  KEY_INSERT,  KEY_DELETE,
};

constexpr int kGamepadButtons[] = {BTN_SOUTH, BTN_EAST,   BTN_NORTH, BTN_WEST,   BTN_TL,
                                   BTN_TR,    BTN_TL2,    BTN_TR2,   BTN_SELECT, BTN_START,
                                   BTN_MODE,  BTN_THUMBL, BTN_THUMBR};

// pid.codes' open vendor id, with product ids of our own: no driver or controller database
// mistakes these devices for a real product.
constexpr unsigned short kVendor = 0x1209;
constexpr unsigned short kProductKeyboard = 0xB0A1;
constexpr unsigned short kProductPad = 0xB0A2;
constexpr unsigned short kProductGamepad = 0xB0A3;

struct Device {
    std::string name;
    int fd = -1;
};

FILE* out = stdout;
std::vector<Device> devices;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "uinput_encoder: %s\n", what.c_str());
    std::exit(1);
}

long long NowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void Emit(const std::string& line) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

std::optional<int> ParseCode(const std::string& word) {
    for (const CodeName& c : kCodes)
        if (word == c.name) return c.code;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 0);
    if (end == word.c_str() || *end != '\0' || v < 0 || v > KEY_MAX) return std::nullopt;
    return static_cast<int>(v);
}

void Ioctl(int fd, unsigned long request, long arg, const char* what) {
    if (ioctl(fd, request, arg) < 0) Fail(std::string(what) + ": " + std::strerror(errno));
}

void SetUpAxis(int fd, int code, int min, int max) {
    Ioctl(fd, UI_SET_ABSBIT, code, "UI_SET_ABSBIT");
    uinput_abs_setup abs{};
    abs.code = static_cast<__u16>(code);
    abs.absinfo.minimum = min;
    abs.absinfo.maximum = max;
    abs.absinfo.value = (min + max) / 2;
    if (ioctl(fd, UI_ABS_SETUP, &abs) < 0)
        Fail(std::string("UI_ABS_SETUP: ") + std::strerror(errno));
}

// The eventN that evdev made for the uinput device inputN, as sysfs lists it; waits up to five
// seconds for it and for its /dev node (devtmpfs makes it, udev may still be fixing modes).
std::string WaitForEventNode(const std::string& sysname) {
    const std::string dir = "/sys/devices/virtual/input/" + sysname;
    for (int i = 0; i < 500; ++i) {
        if (DIR* d = opendir(dir.c_str())) {
            std::string node;
            while (dirent* e = readdir(d))
                if (std::strncmp(e->d_name, "event", 5) == 0)
                    node = std::string("/dev/input/") + e->d_name;
            closedir(d);
            struct stat st {};
            if (!node.empty() && stat(node.c_str(), &st) == 0) return node;
        }
        usleep(10000);
    }
    Fail("no /dev/input/event node for " + sysname + " after 5 s (is evdev loaded?)");
}

void Create(const std::string& kind, const std::string& name) {
    for (const Device& d : devices)
        if (d.name == name) Fail("a device named " + name + " exists already");
    const int fd = open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Fail(std::string("/dev/uinput: ") + std::strerror(errno) + " (is uinput loaded?)");
    Ioctl(fd, UI_SET_EVBIT, EV_KEY, "UI_SET_EVBIT");
    Ioctl(fd, UI_SET_EVBIT, EV_SYN, "UI_SET_EVBIT");
    uinput_setup setup{};
    setup.id.bustype = BUS_USB;
    setup.id.vendor = kVendor;
    setup.id.version = 1;
    // No EV_REP on the keyboard: a held key sends no repeats, so a script's presses are all
    // the events there are.
    if (kind == "keyboard") {
        for (int key : kKeyboardKeys) Ioctl(fd, UI_SET_KEYBIT, key, "UI_SET_KEYBIT");
        setup.id.product = kProductKeyboard;
    } else {
        Ioctl(fd, UI_SET_EVBIT, EV_ABS, "UI_SET_EVBIT");
        if (kind == "pad") {
            for (int b = BTN_TRIGGER; b <= BTN_DEAD; ++b)
                Ioctl(fd, UI_SET_KEYBIT, b, "UI_SET_KEYBIT");
            SetUpAxis(fd, ABS_X, 0, 255);
            SetUpAxis(fd, ABS_Y, 0, 255);
            setup.id.product = kProductPad;
        } else {
            for (int b : kGamepadButtons) Ioctl(fd, UI_SET_KEYBIT, b, "UI_SET_KEYBIT");
            SetUpAxis(fd, ABS_X, -32767, 32767);
            SetUpAxis(fd, ABS_Y, -32767, 32767);
            setup.id.product = kProductGamepad;
        }
        SetUpAxis(fd, ABS_HAT0X, -1, 1);
        SetUpAxis(fd, ABS_HAT0Y, -1, 1);
    }
    std::snprintf(setup.name, sizeof setup.name, "%s", name.c_str());
    if (ioctl(fd, UI_DEV_SETUP, &setup) < 0)
        Fail(std::string("UI_DEV_SETUP: ") + std::strerror(errno));
    Ioctl(fd, UI_DEV_CREATE, 0, "UI_DEV_CREATE");
    char sysname[64] = {};
    if (ioctl(fd, UI_GET_SYSNAME(sizeof sysname), sysname) < 0)
        Fail(std::string("UI_GET_SYSNAME: ") + std::strerror(errno));
    const std::string node = WaitForEventNode(sysname);
    devices.push_back({name, fd});
    Emit("device " + name + " " + node + " " + sysname);
}

Device& Find(const std::string& word) {
    for (Device& d : devices)
        if (d.name == word && d.fd >= 0) return d;
    char* end = nullptr;
    const long i = std::strtol(word.c_str(), &end, 10);
    if (end != word.c_str() && *end == '\0' && i >= 0 && i < static_cast<long>(devices.size()) &&
        devices[i].fd >= 0)
        return devices[i];
    Fail("no device " + word);
}

// One event and its SYN_REPORT in a single write(): evdev hands the reader both as one packet,
// stamped as the SYN passes, and the send time is read just before.
void Send(Device& dev, int type, int code, int value) {
    input_event ev[2]{};
    ev[0].type = static_cast<__u16>(type);
    ev[0].code = static_cast<__u16>(code);
    ev[0].value = value;
    ev[1].type = EV_SYN;
    ev[1].code = SYN_REPORT;
    const long long us = NowUs();
    if (write(dev.fd, ev, sizeof ev) != static_cast<ssize_t>(sizeof ev))
        Fail("write to " + dev.name + ": " + std::strerror(errno));
    // And when the write returned: the kernel stamps the event inside the call.
    const long long returned = NowUs();
    Emit(std::to_string(us) + " " + dev.name + " " + (type == EV_ABS ? "abs:" : "") +
         std::to_string(code) + " " + std::to_string(value) + " " + std::to_string(returned));
}

void SleepMs(long ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

long ParseNumber(const std::string& word, const std::string& line) {
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0') Fail("not a number in: " + line);
    return v;
}

void Run(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    if (w.empty() || w[0][0] == '#') return;
    const std::string& cmd = w[0];
    auto need = [&](size_t n) {
        if (w.size() != n) Fail("expected " + std::to_string(n - 1) + " arguments: " + line);
    };
    auto code = [&](const std::string& word) {
        const auto c = ParseCode(word);
        if (!c) Fail("unknown code " + word);
        return *c;
    };
    if (cmd == "keyboard" || cmd == "pad" || cmd == "gamepad") {
        need(2);
        Create(cmd, w[1]);
    } else if (cmd == "press" || cmd == "release") {
        need(3);
        Send(Find(w[1]), EV_KEY, code(w[2]), cmd == "press" ? 1 : 0);
    } else if (cmd == "tap") {
        need(3);
        Device& d = Find(w[1]);
        const int c = code(w[2]);
        Send(d, EV_KEY, c, 1);
        Send(d, EV_KEY, c, 0);
    } else if (cmd == "axis") {
        need(4);
        Send(Find(w[1]), EV_ABS, code(w[2]), static_cast<int>(ParseNumber(w[3], line)));
    } else if (cmd == "sleep") {
        need(2);
        SleepMs(ParseNumber(w[1], line));
    } else if (cmd == "unplug") {
        need(2);
        Device& d = Find(w[1]);
        ioctl(d.fd, UI_DEV_DESTROY);
        close(d.fd);
        d.fd = -1;
        Emit(std::to_string(NowUs()) + " " + d.name + " unplugged");
    } else if (cmd == "stop") {
        need(3);
        const pid_t pid = static_cast<pid_t>(ParseNumber(w[1], line));
        const long ms = ParseNumber(w[2], line);
        if (kill(pid, SIGSTOP) < 0) Fail("SIGSTOP " + w[1] + ": " + std::strerror(errno));
        Emit(std::to_string(NowUs()) + " stop " + w[1]);
        SleepMs(ms);
        const long long us = NowUs();
        if (kill(pid, SIGCONT) < 0) Fail("SIGCONT " + w[1] + ": " + std::strerror(errno));
        Emit(std::to_string(us) + " cont " + w[1]);
    } else {
        Fail("unknown command: " + line);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: uinput_encoder [LOG] < script\n");
        return 2;
    }
    if (argc == 2) {
        out = std::fopen(argv[1], "w");
        if (!out) Fail(std::string(argv[1]) + ": " + std::strerror(errno));
    }
    for (std::string line; std::getline(std::cin, line);) Run(line);
    // End of the script: the devices go away as a cable pulled out would.
    for (Device& d : devices)
        if (d.fd >= 0) {
            ioctl(d.fd, UI_DEV_DESTROY);
            close(d.fd);
        }
    return 0;
}
