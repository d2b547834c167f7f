// Opening the default playback device quietly, with the game's mixing period, and the facts the
// device reports: its name, mixing rate and period, latency and clock.
#include "platform/openal/al_media_platform.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/openal/al_media_platform_impl.h"
#include "platform/openal/alsoft_user_config.h"

namespace bw {

namespace {

// Text written into an anonymous in-memory file, reachable by a path while it is open.
class MemoryFile {
public:
    explicit MemoryFile(const char* name) : fd_(memfd_create(name, 0)) {}
    ~MemoryFile() {
        if (fd_ >= 0) close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    int Fd() const { return fd_; }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    std::string ReadAll() const {
        std::string text;
        if (fd_ < 0) return text;
        char chunk[512];
        off_t at = 0;
        for (;;) {
            const ssize_t got = pread(fd_, chunk, sizeof chunk, at);
            if (got <= 0) break;
            text.append(chunk, static_cast<std::size_t>(got));
            at += got;
        }
        return text;
    }

private:
    int fd_;
};

// Sets an environment variable for the lifetime of this object unless the user has set it.
class ScopedDefaultEnv {
public:
    ScopedDefaultEnv(const char* name, const std::string& value, bool enabled = true)
        : name_(name) {
        if (enabled && std::getenv(name) == nullptr && setenv(name, value.c_str(), 1) == 0) {
            set_ = true;
        }
    }
    ~ScopedDefaultEnv() {
        if (set_) unsetenv(name_);
    }
    ScopedDefaultEnv(const ScopedDefaultEnv&) = delete;
    ScopedDefaultEnv& operator=(const ScopedDefaultEnv&) = delete;

private:
    const char* name_;
    bool set_ = false;
};

// Sends standard error into a memory file for its lifetime (the sound libraries print several
// lines while they look for a device); the last line is kept for the reason sound is off.
class StderrCapture {
public:
    StderrCapture() : file_("stderr-capture") {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        if (saved_ >= 0 && file_.Fd() >= 0) dup2(file_.Fd(), STDERR_FILENO);
    }
    ~StderrCapture() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    std::string LastLine() const {
        std::string text = file_.ReadAll();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const std::size_t cut = text.rfind('\n');
        return cut == std::string::npos ? text : text.substr(cut + 1);
    }

private:
    MemoryFile file_;
    int saved_ = -1;
};

}  // namespace

AlMediaPlatform::AlMediaPlatform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AlMediaPlatform::~AlMediaPlatform() = default;

std::unique_ptr<AlMediaPlatform> AlMediaPlatform::Open(std::string& whyNot) {
    auto impl = std::make_unique<Impl>();
    {
        // OpenAL Soft reads its configuration once, at the first call: a short mixing period
        // unless the user brings a configuration of their own, and no log unless asked for.
        // Our file is read after the user's files and would override them, so it holds only
        // the period keys they leave unset.
        MemoryFile config("alsoft.conf");
        const UserPeriodKeys user = PeriodKeysInFiles(UserConfigFiles(std::getenv, ProgramDir()));
        const std::string text = GamePeriodConfig(user, kPeriodFrames, kPeriods);
        const bool written =
            !text.empty() && config.Fd() >= 0 &&
            write(config.Fd(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ScopedDefaultEnv conf("ALSOFT_CONF", config.Path(), written);
        ScopedDefaultEnv quiet("ALSOFT_LOGLEVEL", "0");
        StderrCapture capture;
        impl->device = alcOpenDevice(nullptr);
        if (impl->device == nullptr) {
            const ALCenum error = alcGetError(nullptr);
            char code[32];
            std::snprintf(code, sizeof code, "error 0x%X", static_cast<unsigned>(error));
            const std::string detail = capture.LastLine();
            whyNot = "no sound device could be opened (" +
                     (detail.empty() ? std::string(code) : detail + "; " + code) + ")";
            return nullptr;
        }
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (impl->context == nullptr || alcMakeContextCurrent(impl->context) == ALC_FALSE) {
        char code[32];
        std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(alcGetError(impl->device)));
        whyNot = std::string("the sound device opened but refused a mixing context (error ") +
                 code + ")";
        return nullptr;
    }
    Impl* raw = impl.get();
    raw->streamer = std::thread([raw] { raw->StreamLoop(); });
    return std::unique_ptr<AlMediaPlatform>(new AlMediaPlatform(std::move(impl)));
}

std::unique_ptr<MediaGraph> AlMediaPlatform::CreateGraph() {
    return MakeAlGraph(*impl_);
}

namespace {

bool GetDeviceInteger64(ALCdevice* device, ALCenum what, ALCint64SOFT& value) {
    if (!alcIsExtensionPresent(device, "ALC_SOFT_device_clock")) return false;
    auto getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    if (getInteger64 == nullptr) return false;
    getInteger64(device, what, 1, &value);
    return true;
}

}  // namespace

double AlMediaPlatform::DeviceClockSeconds() const {
    ALCint64SOFT ns = 0;
    if (!GetDeviceInteger64(impl_->device, ALC_DEVICE_CLOCK_SOFT, ns)) return -1;
    return static_cast<double>(ns) / 1e9;
}

bool AlMediaPlatform::OutputLatencyUs(std::int64_t& us) {
    ALCint64SOFT ns = 0;
    if (!GetDeviceInteger64(impl_->device, ALC_DEVICE_LATENCY_SOFT, ns)) return false;
    us = static_cast<std::int64_t>(ns / 1000);
    return true;
}

AlDeviceFacts AlMediaPlatform::DeviceFacts() const {
    AlDeviceFacts facts;
    ALCdevice* device = impl_->device;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) facts.name = name;
    ALCint frequency = 0;
    ALCint refresh = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
    facts.frequency = frequency;
    facts.periodFrames = refresh > 0 ? (frequency + refresh / 2) / refresh : 0;
    ALCint64SOFT latencyNs = 0;
    facts.latencyMs = GetDeviceInteger64(device, ALC_DEVICE_LATENCY_SOFT, latencyNs)
                          ? static_cast<double>(latencyNs) / 1e6
                          : -1;
    return facts;
}

}  // namespace bw
