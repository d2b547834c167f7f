#include "platform/openal/sound_library_setup.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/openal/al_media_platform.h"
#include "platform/openal/alsoft_user_config.h"

namespace bw {

namespace {

// Whole process: set by PrepareSoundLibraries on the main thread before any other thread, then
// only read. The files stay open (and so reachable by their /proc/self/fd paths) until exit.
struct Prepared {
    bool done = false;
    int configFd = -1;
    int logFd = -1;  // OpenAL Soft's log, when the game keeps it
};
Prepared prepared;

// Whole process: ALSA's messages, written by whichever thread opens a device.
constexpr std::size_t kAlsaMessagesKept = 32;
std::mutex alsaMutex;
std::deque<std::string> alsaMessages;  // the last kAlsaMessagesKept
std::size_t alsaMessageCount = 0;      // all ever written

void KeepAlsaMessage(const char* file, int line, const char* function, int err, const char* fmt,
                     ...) {
    char text[512];
    int used = std::snprintf(text, sizeof text, "ALSA lib %s:%d:(%s) ", file != nullptr ? file : "",
                             line, function != nullptr ? function : "");
    if (used < 0) return;
    if (static_cast<std::size_t>(used) < sizeof text) {
        std::va_list args;
        va_start(args, fmt);
        const int more = std::vsnprintf(text + used, sizeof text - used, fmt, args);
        va_end(args);
        if (more > 0) used += more;
    }
    std::string message(text,
                        std::min<std::size_t>(static_cast<std::size_t>(used), sizeof text - 1));
    if (err != 0) message += std::string(": ") + std::strerror(err < 0 ? -err : err);
    std::lock_guard lock(alsaMutex);
    alsaMessages.push_back(std::move(message));
    if (alsaMessages.size() > kAlsaMessagesKept) alsaMessages.pop_front();
    ++alsaMessageCount;
}

// libasound's error handler, when the library is in the process (OpenAL Soft links it).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void KeepAlsaMessages() {
    using SetHandler = int (*)(AlsaErrorHandler);
    auto set = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"));
    if (set != nullptr) set(&KeepAlsaMessage);
}

std::string FdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool IsSet(const char* name) {
    return std::getenv(name) != nullptr;
}

std::string ReadFrom(int fd, std::size_t at) {
    std::string text;
    if (fd < 0) return text;
    char chunk[512];
    for (;;) {
        const ssize_t got = pread(fd, chunk, sizeof chunk, static_cast<off_t>(at));
        if (got <= 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
        at += static_cast<std::size_t>(got);
    }
    return text;
}

std::string LastLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t cut = text.rfind('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

}  // namespace

std::vector<EnvironmentSetting> PrepareSoundLibraries() {
    std::vector<EnvironmentSetting> settings;
    if (prepared.done) return settings;
    prepared.done = true;
    // A short mixing period unless the user brings a configuration of their own. Our file is
    // read after the user's files and would override them, so it holds only the period keys
    // they leave unset.
    if (!IsSet("ALSOFT_CONF")) {
        const UserPeriodKeys user = PeriodKeysInFiles(UserConfigFiles(std::getenv, ProgramDir()));
        const std::string text = GamePeriodConfig(user, kPeriodFrames, kPeriods);
        const int fd = text.empty() ? -1 : memfd_create("alsoft.conf", MFD_CLOEXEC);
        if (fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
            prepared.configFd = fd;
            settings.push_back({"ALSOFT_CONF", FdPath(fd)});
        } else if (fd >= 0) {
            close(fd);
        }
    }
    // OpenAL Soft's errors into memory, read back when a device does not open.
    if (!IsSet("ALSOFT_LOGFILE") && !IsSet("ALSOFT_LOGLEVEL")) {
        const int fd = memfd_create("alsoft.log", MFD_CLOEXEC);
        if (fd >= 0) {
            prepared.logFd = fd;
            settings.push_back({"ALSOFT_LOGFILE", FdPath(fd)});
            settings.push_back({"ALSOFT_LOGLEVEL", "1"});
        } else {
            settings.push_back({"ALSOFT_LOGLEVEL", "0"});  // nowhere to keep it: quiet
        }
    }
    KeepAlsaMessages();
    return settings;
}

SoundLibraryMessagesMark MarkSoundLibraryMessages() {
    SoundLibraryMessagesMark mark;
    struct stat log {};
    if (prepared.logFd >= 0 && fstat(prepared.logFd, &log) == 0)
        mark.logBytes = static_cast<std::size_t>(log.st_size);
    std::lock_guard lock(alsaMutex);
    mark.alsaMessages = alsaMessageCount;
    return mark;
}

std::string LastSoundLibraryMessageSince(const SoundLibraryMessagesMark& mark) {
    const std::string log = LastLine(ReadFrom(prepared.logFd, mark.logBytes));
    if (!log.empty()) return log;
    std::lock_guard lock(alsaMutex);
    if (alsaMessageCount > mark.alsaMessages && !alsaMessages.empty()) return alsaMessages.back();
    return {};
}

}  // namespace bw
