// The adapter that makes a media player out of a voice: a graph that opens one file into a clip
// or a stream voice and serves as that voice's audio and position control.
#include <AL/al.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/openal/al_media_platform_impl.h"
#include "platform/openal/al_voices.h"
#include "platform/openal/mp3_decoder.h"

namespace bw {

namespace {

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

std::unique_ptr<MediaGraph> MakeAlGraph(AlMediaPlatform::Impl& platform) {
    return std::make_unique<AlGraph>(platform);
}

}  // namespace bw
