/*
 * Plugs virtual SDL joysticks for tests and drives them from text lines read on a fifo.
 * StartTestPadsFromEnvironment opens the fifo named by BRASSWOOD_TEST_PADS and makes one
 * FifoTestPads, which plugs both pads at once. It then starts a detached thread in Read, which
 * splits the incoming bytes into lines and hands each to Command. Command turns the 1-based pad,
 * button and axis numbers into SDL's 0-based ones and keeps pads_ in step with plug and unplug.
 */
#include "platform/sdl/test_pads.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

namespace bw {
namespace {

constexpr int kPads = 2;

// Null when SDL refuses to attach or open the device; the pad's slot then stays empty until a
// "plug" command tries again.
SDL_Joystick* PlugEncoder() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_ARCADE_STICK;  // no controller mapping: a plain joystick
    desc.naxes = 2;
    desc.nbuttons = 16;
    desc.nhats = 1;
    desc.name = "Brasswood Test Encoder";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return nullptr;
    return SDL_JoystickOpen(index);
}

// Detaching takes a device index rather than the joystick, so the index is found by matching
// instance ids. The joystick is closed even when no index matches.
void Unplug(SDL_Joystick* joystick) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_JoystickClose(joystick);
}

Uint8 HatValue(const std::string& word) {
    if (word == "up") return SDL_HAT_UP;
    if (word == "right") return SDL_HAT_RIGHT;
    if (word == "down") return SDL_HAT_DOWN;
    if (word == "left") return SDL_HAT_LEFT;
    // Any other word, "centre" included, centres the hat.
    return SDL_HAT_CENTERED;
}

class FifoTestPads {
public:
    explicit FifoTestPads(int fd) : fd_(fd) {
        for (auto& pad : pads_) pad = PlugEncoder();
    }

    // Bytes after the last newline wait in buffer for the next read. The thread returns on end of
    // file or on an error other than EINTR.
    void Read() {
        std::string buffer;
        char chunk[256];
        for (;;) {
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                return;
            }
            buffer.append(chunk, static_cast<std::size_t>(n));
            // For example, a chunk "press 1 3\nrel" runs "press 1 3" and keeps "rel" until the
            // rest arrives.
            for (std::size_t end; (end = buffer.find('\n')) != std::string::npos;) {
                Command(buffer.substr(0, end));
                buffer.erase(0, end + 1);
            }
        }
    }

private:
    void Command(const std::string& line) {
        std::istringstream in(line);
        std::string verb, word;
        int pad = 0, number = 0;
        in >> verb >> pad;
        // A missing or unreadable pad number leaves pad at 0, which is refused here.
        if (pad < 1 || pad > kPads) {
            std::fprintf(stderr, "brasswood: test pads: no pad in \"%s\"\n", line.c_str());
            return;
        }
        SDL_Joystick*& joystick = pads_[static_cast<std::size_t>(pad - 1)];
        if (verb == "plug") {
            if (!joystick) joystick = PlugEncoder();
            return;
        }
        // Any command other than plug is dropped silently for a pad that is not plugged in.
        if (!joystick) return;
        if (verb == "unplug") {
            Unplug(joystick);
            joystick = nullptr;
        } else if (verb == "press" || verb == "release") {
            in >> number;
            // For example, "press 2 1" sets button index 0 of the second pad.
            SDL_JoystickSetVirtualButton(joystick, number - 1, verb == "press" ? 1 : 0);
        } else if (verb == "hat") {
            in >> word;
            SDL_JoystickSetVirtualHat(joystick, 0, HatValue(word));
        } else if (verb == "axis") {
            int value = 0;
            in >> number >> value;
            SDL_JoystickSetVirtualAxis(joystick, number - 1, static_cast<Sint16>(value));
        } else {
            std::fprintf(stderr, "brasswood: test pads: unknown command \"%s\"\n", line.c_str());
        }
    }

    int fd_;
    std::array<SDL_Joystick*, kPads> pads_{};
};

}  // namespace

bool StartTestPadsFromEnvironment() {
    const char* path = std::getenv("BRASSWOOD_TEST_PADS");
    if (!path || !*path) return false;
    // Read and write: the open does not wait for a writer, and the fifo never reads as ended.
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "brasswood: test pads: cannot open %s: %s\n", path,
                     std::strerror(errno));
        return false;
    }
    // Kept for the life of the process, as its thread reads on until the process ends.
    static FifoTestPads* pads = new FifoTestPads(fd);
    // Detached: nothing joins the thread, and it blocks in read() for as long as the fifo stays
    // open.
    std::thread([] { pads->Read(); }).detach();
    return true;
}

}  // namespace bw
