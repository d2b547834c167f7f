// Opening the default playback device, and the facts the device reports: its name, mixing rate
// and period, latency and clock.
#include "platform/openal/al_media_platform.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/openal/al_media_platform_impl.h"
#include "platform/openal/sound_library_setup.h"

namespace bw {

AlMediaPlatform::AlMediaPlatform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Impl's destructor does the work: it stops the streaming thread, frees the clips and closes the
// context and device.
AlMediaPlatform::~AlMediaPlatform() = default;

std::unique_ptr<AlMediaPlatform> AlMediaPlatform::Open(std::string& whyNot) {
    auto impl = std::make_unique<Impl>();
    // OpenAL Soft reads its configuration and environment at this first call: what start-up
    // set in PrepareSoundLibraries. The libraries' messages while they look for a device are
    // kept there; the last one says why none opened.
    const SoundLibraryMessagesMark mark = MarkSoundLibraryMessages();
    // Null asks for the default playback device.
    impl->device = alcOpenDevice(nullptr);
    if (impl->device == nullptr) {
        // With no device, the error is read from the device-less error state.
        const ALCenum error = alcGetError(nullptr);
        char code[32];
        std::snprintf(code, sizeof code, "error 0x%X", static_cast<unsigned>(error));
        const std::string detail = LastSoundLibraryMessageSince(mark);
        // The libraries' last message comes first and the code follows it; the code stands alone
        // when the libraries said nothing.
        whyNot = "no sound device could be opened (" +
                 (detail.empty() ? std::string(code) : detail + "; " + code) + ")";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    // On failure here impl is destroyed on return, closing the device; no thread was started, so
    // there is nothing to join.
    if (impl->context == nullptr || alcMakeContextCurrent(impl->context) == ALC_FALSE) {
        char code[32];
        std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(alcGetError(impl->device)));
        whyNot = std::string("the sound device opened but refused a mixing context (error ") +
                 code + ")";
        return nullptr;
    }
    Impl* raw = impl.get();
    // The thread gets a raw pointer: Impl outlives it, since Impl's destructor joins the thread
    // before freeing anything.
    raw->streamer = std::thread([raw] { raw->StreamLoop(); });
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<AlMediaPlatform>(new AlMediaPlatform(std::move(impl)));
}

std::unique_ptr<MediaGraph> AlMediaPlatform::CreateGraph() {
    return MakeAlGraph(*impl_);
}

namespace {

bool GetDeviceInteger64(ALCdevice* device, ALCenum what, ALCint64SOFT& value) {
    // Without the ALC_SOFT_device_clock extension the callers report -1 or false.
    if (!alcIsExtensionPresent(device, "ALC_SOFT_device_clock")) return false;
    auto getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    if (getInteger64 == nullptr) return false;
    getInteger64(device, what, 1, &value);
    return true;
}

}  // namespace

double AlMediaPlatform::DeviceClockSeconds() const {
    std::lock_guard lock(impl_->contextMutex);
    ALCint64SOFT ns = 0;
    if (!GetDeviceInteger64(impl_->device, ALC_DEVICE_CLOCK_SOFT, ns)) return -1;
    return static_cast<double>(ns) / 1e9;
}

bool AlMediaPlatform::OutputLatencyUs(std::int64_t& us) {
    std::lock_guard lock(impl_->contextMutex);
    ALCint64SOFT ns = 0;
    if (!GetDeviceInteger64(impl_->device, ALC_DEVICE_LATENCY_SOFT, ns)) return false;
    // Integer division truncates: 12600500 ns becomes 12600 µs.
    us = static_cast<std::int64_t>(ns / 1000);
    return true;
}

AlDeviceFacts AlMediaPlatform::DeviceFacts() const {
    std::lock_guard lock(impl_->contextMutex);
    AlDeviceFacts facts;
    ALCdevice* device = impl_->device;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) facts.name = name;
    ALCint frequency = 0;
    ALCint refresh = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
    facts.frequency = frequency;
    // Frames per period, rounded to nearest: 44100 Hz at refresh 172 gives (44100 + 86) / 172 =
    // 256; a refresh of 0 gives 0 rather than dividing by zero.
    facts.periodFrames = refresh > 0 ? (frequency + refresh / 2) / refresh : 0;
    ALCint64SOFT latencyNs = 0;
    // Nanoseconds to milliseconds; -1 when the device does not report latency.
    facts.latencyMs = GetDeviceInteger64(device, ALC_DEVICE_LATENCY_SOFT, latencyNs)
                          ? static_cast<double>(latencyNs) / 1e6
                          : -1;
    return facts;
}

}  // namespace bw
