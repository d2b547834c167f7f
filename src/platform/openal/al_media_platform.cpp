#include "platform/openal/al_media_platform.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/openal/alsoft_user_config.h"
#include "platform/openal/mp3_decoder.h"

namespace bw {

namespace {

constexpr std::size_t kStreamChunkFrames = 8192;  // about 186 ms at 44.1 kHz
constexpr int kStreamBuffers = 4;
constexpr auto kStreamPoll = std::chrono::milliseconds(20);

bool AlOk() {
    return alGetError() == AL_NO_ERROR;
}

ALint SourceState(ALuint source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

ALenum PcmFormat(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// A source that plays in the listener's frame, centred, without distance attenuation.
ALuint MakeSource() {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (!AlOk()) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, -1.0f);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    return source;
}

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

// One AL source playing one decoded file. Positions are frames of the file.
class Voice {
public:
    Voice(ALuint source, int sampleRate, std::int64_t lengthFrames)
        : source_(source), sampleRate_(sampleRate), lengthFrames_(lengthFrames) {}
    virtual ~Voice() = default;
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    virtual bool Run() = 0;
    virtual bool Stop() = 0;
    virtual bool Seek(std::int64_t frame) = 0;  // 0 .. LengthFrames()
    virtual std::int64_t PositionFrames() = 0;

    ALuint Source() const { return source_; }
    int SampleRate() const { return sampleRate_; }
    std::int64_t LengthFrames() const { return lengthFrames_; }

protected:
    ALuint source_;
    int sampleRate_;
    std::int64_t lengthFrames_;
};

// A whole file in one buffer. Seeking and running only touch the source.
class ClipVoice final : public Voice {
public:
    ClipVoice(ALuint source, ALuint buffer, int sampleRate, std::int64_t lengthFrames)
        : Voice(source, sampleRate, lengthFrames), buffer_(buffer) {
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    }
    ~ClipVoice() override {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        alDeleteBuffers(1, &buffer_);
        alGetError();
    }

    bool Run() override {
        alGetError();
        running_ = true;
        if (atEnd_) return true;  // running at the end of the file
        const ALint state = SourceState(source_);
        if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(source_);
        return AlOk();
    }

    bool Stop() override {
        alGetError();
        running_ = false;
        if (SourceState(source_) == AL_PLAYING) alSourcePause(source_);
        return AlOk();
    }

    bool Seek(std::int64_t frame) override {
        alGetError();
        if (frame >= lengthFrames_) {
            alSourceStop(source_);
            atEnd_ = true;
            return AlOk();
        }
        atEnd_ = false;
        const ALint state = SourceState(source_);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
        } else {
            // Initial or stopped at the end: the offset is taken up by the next play.
            alSourceRewind(source_);
            alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
            startFrame_ = frame;
            if (running_) alSourcePlay(source_);
        }
        return AlOk();
    }

    std::int64_t PositionFrames() override {
        if (atEnd_) return lengthFrames_;
        const ALint state = SourceState(source_);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALint offset = 0;
            alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
            return offset;
        }
        if (state == AL_INITIAL) return startFrame_;
        return lengthFrames_;  // stopped: the file played to its end
    }

private:
    ALuint buffer_;
    bool running_ = false;
    bool atEnd_ = false;
    std::int64_t startFrame_ = 0;
};

class StreamVoice;

}  // namespace

// Device, context and the thread that keeps streams filled.
struct AlMediaPlatform::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    std::mutex streamsMutex;
    std::condition_variable wake;
    std::vector<StreamVoice*> streams;
    bool quit = false;
    std::thread streamer;

    void StreamLoop();
    void Register(StreamVoice* voice) {
        std::lock_guard lock(streamsMutex);
        streams.push_back(voice);
    }
    void Unregister(StreamVoice* voice) {
        std::lock_guard lock(streamsMutex);
        streams.erase(std::remove(streams.begin(), streams.end(), voice), streams.end());
    }
    ~Impl() {
        {
            std::lock_guard lock(streamsMutex);
            quit = true;
        }
        wake.notify_all();
        if (streamer.joinable()) streamer.join();
        alcMakeContextCurrent(nullptr);
        if (context != nullptr) alcDestroyContext(context);
        if (device != nullptr) alcCloseDevice(device);
    }
};

namespace {

// A long file decoded piece by piece into a queue of buffers. The platform's thread refills
// the queue; the caller's operations and that thread meet under one mutex.
class StreamVoice final : public Voice {
public:
    StreamVoice(AlMediaPlatform::Impl& platform, ALuint source, std::unique_ptr<Mp3Decoder> decoder)
        : Voice(source, decoder->SampleRate(), decoder->LengthFrames()),
          platform_(platform),
          decoder_(std::move(decoder)),
          scratch_(kStreamChunkFrames * static_cast<std::size_t>(decoder_->Channels())) {
        alGenBuffers(kStreamBuffers, buffers_.data());
        ok_ = AlOk();
        free_.assign(buffers_.begin(), buffers_.end());
        queue_.reserve(kStreamBuffers);
        if (ok_) {
            std::lock_guard lock(mutex_);
            Fill();
        }
        platform_.Register(this);
    }
    ~StreamVoice() override {
        platform_.Unregister(this);
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        alDeleteBuffers(kStreamBuffers, buffers_.data());
        alGetError();
    }

    bool Valid() const { return ok_; }

    bool Run() override {
        std::lock_guard lock(mutex_);
        alGetError();
        running_ = true;
        const ALint state = SourceState(source_);
        if (state == AL_PAUSED || (state == AL_INITIAL && !queue_.empty())) {
            alSourcePlay(source_);
        } else if (state == AL_STOPPED) {
            Reclaim();
            Fill();
            if (!queue_.empty()) alSourcePlay(source_);  // ran dry before the end
        }
        return AlOk();
    }

    bool Stop() override {
        std::lock_guard lock(mutex_);
        alGetError();
        running_ = false;
        if (SourceState(source_) == AL_PLAYING) alSourcePause(source_);
        return AlOk();
    }

    bool Seek(std::int64_t frame) override {
        std::lock_guard lock(mutex_);
        alGetError();
        frame = std::clamp<std::int64_t>(frame, 0, lengthFrames_);
        // Every queued buffer goes, played or not: a source that has never played reports none
        // of them processed, and any left behind would play before the new position. Rewound,
        // the source counts the new queue as unplayed.
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        for (const Queued& queued : queue_) free_.push_back(queued.buffer);
        queue_.clear();
        alSourceRewind(source_);
        if (!decoder_->Seek(frame)) return false;
        baseFrame_ = frame;
        eof_ = frame >= lengthFrames_;
        Fill();
        if (running_ && !queue_.empty()) alSourcePlay(source_);
        return AlOk();
    }

    std::int64_t PositionFrames() override {
        std::lock_guard lock(mutex_);
        Reclaim();
        const ALint state = SourceState(source_);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALint offset = 0;
            alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
            return std::min(baseFrame_ + offset, lengthFrames_);
        }
        if (state == AL_STOPPED && eof_ && queue_.empty()) return lengthFrames_;
        return baseFrame_;
    }

    // From the platform's thread: returns played buffers, decodes new ones, and restarts a
    // running stream that ran dry.
    void Service() {
        std::lock_guard lock(mutex_);
        Reclaim();
        Fill();
        if (running_ && !queue_.empty() && SourceState(source_) == AL_STOPPED) {
            alSourcePlay(source_);
        }
        alGetError();
    }

private:
    struct Queued {
        ALuint buffer;
        std::int64_t frames;
    };

    void Fill() {
        while (!eof_ && !free_.empty()) {
            const std::size_t got = decoder_->Read(scratch_.data(), kStreamChunkFrames);
            if (got == 0) {
                eof_ = true;
                break;
            }
            const ALuint buffer = free_.back();
            free_.pop_back();
            const auto bytes = static_cast<ALsizei>(got * sizeof(std::int16_t) *
                                                    static_cast<std::size_t>(decoder_->Channels()));
            alBufferData(buffer, PcmFormat(decoder_->Channels()), scratch_.data(), bytes,
                         sampleRate_);
            alSourceQueueBuffers(source_, 1, &buffer);
            queue_.push_back({buffer, static_cast<std::int64_t>(got)});
        }
    }

    void Reclaim() {
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0 && !queue_.empty(); --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source_, 1, &buffer);
            baseFrame_ += queue_.front().frames;
            queue_.erase(queue_.begin());
            free_.push_back(buffer);
        }
    }

    AlMediaPlatform::Impl& platform_;
    std::mutex mutex_;
    std::unique_ptr<Mp3Decoder> decoder_;
    std::vector<std::int16_t> scratch_;
    std::array<ALuint, kStreamBuffers> buffers_{};
    std::vector<ALuint> free_;
    std::vector<Queued> queue_;   // in play order
    std::int64_t baseFrame_ = 0;  // frame of the file at the head of the queue
    bool eof_ = false;            // every decoded frame has been queued
    bool running_ = false;
    bool ok_ = false;
};

// The graph: empty until Open builds a voice for one file; then also its audio and
// position control.
class AlGraph final : public MediaGraph, public MediaAudio, public MediaPosition {
public:
    explicit AlGraph(AlMediaPlatform::Impl& platform) : platform_(platform) {}

    bool Open(const std::string& path) override {
        if (voice_ != nullptr) return false;
        std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::Open(path);
        if (decoder == nullptr) return false;
        const ALuint source = MakeSource();
        if (source == 0) return false;
        const std::int64_t samples = decoder->LengthFrames() * decoder->Channels();
        if (samples > kWholeDecodeMaxSamples) {
            auto stream = std::make_unique<StreamVoice>(platform_, source, std::move(decoder));
            if (!stream->Valid()) return false;
            voice_ = std::move(stream);
            return true;
        }
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(samples));
        const std::size_t frames =
            decoder->Read(pcm.data(), static_cast<std::size_t>(decoder->LengthFrames()));
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (frames > 0 && AlOk()) {
            const auto bytes = static_cast<ALsizei>(frames * sizeof(std::int16_t) *
                                                    static_cast<std::size_t>(decoder->Channels()));
            alBufferData(buffer, PcmFormat(decoder->Channels()), pcm.data(), bytes,
                         decoder->SampleRate());
            if (AlOk()) {
                voice_ = std::make_unique<ClipVoice>(source, buffer, decoder->SampleRate(),
                                                     static_cast<std::int64_t>(frames));
                return true;
            }
        }
        alDeleteBuffers(1, &buffer);
        alDeleteSources(1, &source);
        alGetError();
        return false;
    }

    bool Run() override { return voice_ == nullptr || voice_->Run(); }
    bool Stop() override { return voice_ == nullptr || voice_->Stop(); }
    MediaAudio* Audio() override { return voice_ != nullptr ? this : nullptr; }
    MediaPosition* Position() override { return voice_ != nullptr ? this : nullptr; }

    // AL_GAIN is the volume's factor times the channel's gain.
    bool SetVolume(long volume) override {
        if (volume < -10000 || volume > 0) return false;
        volumeFactor_ = std::pow(10.0, static_cast<double>(volume) / 2000.0);
        return ApplyGain();
    }

    bool SetGain(double gain) override {
        if (!(gain >= 0.0 && gain <= 1.0)) return false;
        gain_ = gain;
        return ApplyGain();
    }

    // Pans the source across the front half circle: -10000 hard left, 10000 hard right.
    bool SetPan(long balance) override {
        if (balance < -10000 || balance > 10000) return false;
        alGetError();
        const double x = static_cast<double>(balance) / 10000.0;
        alSource3f(voice_->Source(), AL_POSITION, static_cast<ALfloat>(x), 0.0f,
                   static_cast<ALfloat>(-std::sqrt(1.0 - x * x)));
        return AlOk();
    }

    bool SetRate(double rate) override {
        if (!(rate > 0.0) || !std::isfinite(rate)) return false;
        alGetError();
        alSourcef(voice_->Source(), AL_PITCH, static_cast<ALfloat>(rate));
        return AlOk();
    }

    bool Seek(double seconds) override {
        if (!(seconds >= 0.0) || !std::isfinite(seconds)) return false;
        const double frame = std::round(seconds * voice_->SampleRate());
        const auto length = static_cast<double>(voice_->LengthFrames());
        return voice_->Seek(static_cast<std::int64_t>(std::min(frame, length)));
    }

    bool CurrentPosition(double& seconds) override {
        seconds = static_cast<double>(voice_->PositionFrames()) / voice_->SampleRate();
        return true;
    }

    bool Duration(double& seconds) override {
        seconds = static_cast<double>(voice_->LengthFrames()) / voice_->SampleRate();
        return true;
    }

private:
    bool ApplyGain() {
        alGetError();
        alSourcef(voice_->Source(), AL_GAIN, static_cast<ALfloat>(volumeFactor_ * gain_));
        return AlOk();
    }

    AlMediaPlatform::Impl& platform_;
    std::unique_ptr<Voice> voice_;
    double volumeFactor_ = 1.0, gain_ = 1.0;
};

}  // namespace

void AlMediaPlatform::Impl::StreamLoop() {
    std::unique_lock lock(streamsMutex);
    while (!quit) {
        for (StreamVoice* voice : streams) voice->Service();
        wake.wait_for(lock, kStreamPoll);
    }
}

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
    return std::make_unique<AlGraph>(*impl_);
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
