// The adapter that makes a media player out of a voice: a graph that opens one file into a clip
// or a stream voice and serves as that voice's audio and position control.
#include <AL/al.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/openal/al_media_platform_impl.h"
#include "platform/openal/al_voices.h"
#include "platform/openal/mp3_decoder.h"

namespace bw {

namespace {

// Every frame of a file that is short enough; null when it is longer or does not decode.
std::unique_ptr<DecodedPcm> DecodeWhole(Mp3Decoder& decoder) {
    // Samples count interleaved values: 200000 stereo frames are 400000 samples, under
    // kWholeDecodeMaxSamples (441000); 250000 stereo frames are 500000, and null comes back.
    const std::int64_t samples = decoder.LengthFrames() * decoder.Channels();
    if (samples > kWholeDecodeMaxSamples) return nullptr;
    auto pcm = std::make_unique<DecodedPcm>();
    // The vector is sized for the length the decoder reports; Read may deliver fewer frames, so it
    // is trimmed below to what arrived.
    pcm->samples.resize(static_cast<std::size_t>(samples));
    pcm->frames = static_cast<std::int64_t>(
        decoder.Read(pcm->samples.data(), static_cast<std::size_t>(decoder.LengthFrames())));
    // A file that yields no frames has nothing to play and counts as not decoding.
    if (pcm->frames <= 0) return nullptr;
    pcm->samples.resize(static_cast<std::size_t>(pcm->frames * decoder.Channels()));
    pcm->sampleRate = decoder.SampleRate();
    pcm->channels = decoder.Channels();
    return pcm;
}

// The graph: empty until Open builds a voice for one file; then also its audio and
// position control. Every operation holds the platform's contextMutex while it calls AL.
class AlGraph final : public MediaGraph, public MediaAudio, public MediaPosition {
public:
    explicit AlGraph(AlMediaPlatform::Impl& platform) : platform_(platform) {}
    // The voice is destroyed under the lock because its destructor calls AL, and a StreamVoice
    // also leaves the platform's stream list, which changes only under contextMutex.
    ~AlGraph() override {
        std::lock_guard lock(platform_.contextMutex);
        voice_.reset();
    }
    AlGraph(const AlGraph&) = delete;
    AlGraph& operator=(const AlGraph&) = delete;

    // A file the platform decoded ahead plays from memory; any other is read now, outside the
    // context: decoded whole when short enough, else streamed.
    bool Open(const std::string& path) override {
        // A graph opens one file; a second Open fails and keeps the first voice.
        if (voice_ != nullptr) return false;
        {
            std::lock_guard lock(platform_.contextMutex);
            // Kept clips are found by ClipKey, so "a/./b.mp3" and "a/b.mp3" find the same clip.
            const auto kept = platform_.clips.find(ClipKey(path));
            if (kept != platform_.clips.end()) return OpenClip(kept->second);
        }
        // The file is opened and decoded without the lock, so reading it does not hold up other
        // players or the streaming thread.
        std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::Open(path);
        if (decoder == nullptr) return false;
        const std::int64_t samples = decoder->LengthFrames() * decoder->Channels();
        if (samples > kWholeDecodeMaxSamples) {
            std::lock_guard lock(platform_.contextMutex);
            const ALuint source = MakeSource();
            if (source == 0) return false;
            auto stream = std::make_unique<StreamVoice>(platform_, source, std::move(decoder));
            // Valid is false when the stream's buffers could not be made; the voice is then
            // destroyed here, deleting the source it took.
            if (!stream->Valid()) return false;
            voice_ = std::move(stream);
            return true;
        }
        const std::unique_ptr<DecodedPcm> pcm = DecodeWhole(*decoder);
        if (pcm == nullptr) return false;
        std::lock_guard lock(platform_.contextMutex);
        // A clip decoded here is not put in platform_.clips; it is shared only with this voice and
        // goes when the voice does.
        const std::shared_ptr<const ClipBuffer> clip = UploadClip(*pcm);
        return clip != nullptr && OpenClip(clip);
    }

    bool Run() override {
        std::lock_guard lock(platform_.contextMutex);
        // With no voice, Run and Stop succeed and do nothing.
        return voice_ == nullptr || voice_->Run();
    }
    bool Stop() override {
        std::lock_guard lock(platform_.contextMutex);
        return voice_ == nullptr || voice_->Stop();
    }
    // The methods below use voice_ without checking it, so they need a voice; these accessors give
    // null until Open has succeeded.
    MediaAudio* Audio() override { return voice_ != nullptr ? this : nullptr; }
    MediaPosition* Position() override { return voice_ != nullptr ? this : nullptr; }

    // AL_GAIN is the volume's factor times the channel's gain.
    bool SetVolume(long volume) override {
        if (volume < -10000 || volume > 0) return false;
        std::lock_guard lock(platform_.contextMutex);
        // volume is in hundredths of a decibel: -2000 gives 0.1, -10000 gives 0.00001, 0 gives 1.
        volumeFactor_ = std::pow(10.0, static_cast<double>(volume) / 2000.0);
        return ApplyGain();
    }

    bool SetGain(double gain) override {
        // Written negated so NaN, which fails every comparison, is rejected too.
        if (!(gain >= 0.0 && gain <= 1.0)) return false;
        std::lock_guard lock(platform_.contextMutex);
        gain_ = gain;
        return ApplyGain();
    }

    // Pans the source across the front half circle: -10000 hard left, 10000 hard right.
    bool SetPan(long balance) override {
        if (balance < -10000 || balance > 10000) return false;
        std::lock_guard lock(platform_.contextMutex);
        alGetError();
        // The source sits on a unit circle in front of the listener: balance 5000 gives x 0.5 and
        // z about -0.866; 0 gives (0, 0, -1), where MakeSource puts it.
        const double x = static_cast<double>(balance) / 10000.0;
        alSource3f(voice_->Source(), AL_POSITION, static_cast<ALfloat>(x), 0.0f,
                   static_cast<ALfloat>(-std::sqrt(1.0 - x * x)));
        return AlOk();
    }

    bool SetRate(double rate) override {
        if (!(rate > 0.0) || !std::isfinite(rate)) return false;
        std::lock_guard lock(platform_.contextMutex);
        alGetError();
        // AL_PITCH scales playback speed, and pitch with it.
        alSourcef(voice_->Source(), AL_PITCH, static_cast<ALfloat>(rate));
        return AlOk();
    }

    bool Seek(double seconds) override {
        if (!(seconds >= 0.0) || !std::isfinite(seconds)) return false;
        // 2.5 s at 44100 Hz is frame 110250. Capping at the length before the cast keeps a huge
        // request from overflowing the integer; rate and length are fixed at construction, so no
        // lock is needed to read them.
        const double frame = std::round(seconds * voice_->SampleRate());
        const auto length = static_cast<double>(voice_->LengthFrames());
        std::lock_guard lock(platform_.contextMutex);
        return voice_->Seek(static_cast<std::int64_t>(std::min(frame, length)));
    }

    bool CurrentPosition(double& seconds) override {
        std::lock_guard lock(platform_.contextMutex);
        seconds = static_cast<double>(voice_->PositionFrames()) / voice_->SampleRate();
        return true;
    }

    bool Duration(double& seconds) override {
        // Reads no AL state, so no lock.
        seconds = static_cast<double>(voice_->LengthFrames()) / voice_->SampleRate();
        return true;
    }

private:
    // Under contextMutex.
    bool OpenClip(std::shared_ptr<const ClipBuffer> clip) {
        const ALuint source = MakeSource();
        if (source == 0) return false;
        voice_ = std::make_unique<ClipVoice>(source, std::move(clip));
        return true;
    }

    // Under contextMutex.
    bool ApplyGain() {
        alGetError();
        // Example: volume -2000 (factor 0.1) with gain 0.5 sets AL_GAIN to 0.05.
        alSourcef(voice_->Source(), AL_GAIN, static_cast<ALfloat>(volumeFactor_ * gain_));
        return AlOk();
    }

    AlMediaPlatform::Impl& platform_;
    std::unique_ptr<Voice> voice_;
    double volumeFactor_ = 1.0, gain_ = 1.0;
};

}  // namespace

std::shared_ptr<const ClipBuffer> UploadClip(const DecodedPcm& pcm) {
    alGetError();
    auto clip = std::make_shared<ClipBuffer>();
    alGenBuffers(1, &clip->buffer);
    if (!AlOk()) {
        // Zeroed so the discarded clip's destructor does not delete a name that was never made.
        clip->buffer = 0;
        return nullptr;
    }
    clip->sampleRate = pcm.sampleRate;
    clip->frames = pcm.frames;
    // Two bytes per sample: 441000 samples are 882000 bytes, the figure KeepDecoded adds up.
    clip->pcmBytes = pcm.samples.size() * sizeof(std::int16_t);
    alBufferData(clip->buffer, PcmFormat(pcm.channels), pcm.samples.data(),
                 static_cast<ALsizei>(clip->pcmBytes), pcm.sampleRate);
    // On failure the clip is released here and its destructor deletes the buffer, still under the
    // caller's lock.
    if (!AlOk()) return nullptr;
    return clip;
}

std::string ClipKey(const std::string& path) {
    // Purely lexical: the file system is not consulted, so a relative and an absolute spelling of
    // one file are different keys.
    return std::filesystem::path(path).lexically_normal().string();
}

std::size_t AlMediaPlatform::KeepDecoded(const std::vector<std::string>& files) {
    std::size_t bytes = 0;
    for (const std::string& file : files) {
        std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::Open(file);
        // Missing, undecodable and long files are skipped without a message; only uploaded bytes
        // are counted.
        if (decoder == nullptr) continue;
        const std::unique_ptr<DecodedPcm> pcm = DecodeWhole(*decoder);
        if (pcm == nullptr) continue;
        // Only the upload and the map change take the lock; decoding runs outside it.
        std::lock_guard lock(impl_->contextMutex);
        std::shared_ptr<const ClipBuffer> clip = UploadClip(*pcm);
        if (clip == nullptr) continue;
        bytes += clip->pcmBytes;
        impl_->clips[ClipKey(file)] = std::move(clip);
    }
    return bytes;
}

std::unique_ptr<MediaGraph> MakeAlGraph(AlMediaPlatform::Impl& platform) {
    return std::make_unique<AlGraph>(platform);
}

}  // namespace bw
