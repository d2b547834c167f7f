#pragma once
// The voices a graph plays through: one AL source playing one decoded file, either decoded whole
// into one buffer (ClipVoice, al_clip_voice.cpp) or streamed through a small queue of buffers
// that the platform's thread keeps filled (StreamVoice, al_stream_voice.cpp). Every function
// here that calls AL runs with the platform's contextMutex held (al_media_platform_impl.h).
#include <AL/al.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/openal/al_media_platform_impl.h"
#include "platform/openal/mp3_decoder.h"

namespace bw {

inline constexpr std::size_t kStreamChunkFrames = 8192;  // about 186 ms at 44.1 kHz
inline constexpr int kStreamBuffers = 4;
inline constexpr auto kStreamPoll = std::chrono::milliseconds(20);

inline bool AlOk() {
    return alGetError() == AL_NO_ERROR;
}

inline ALint SourceState(ALuint source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

inline ALenum PcmFormat(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// A source that plays in the listener's frame, centred, without distance attenuation.
inline ALuint MakeSource() {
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
    // Takes the source and shares the buffer, which holds every frame of the file.
    ClipVoice(ALuint source, std::shared_ptr<const ClipBuffer> clip);
    ~ClipVoice() override;

    bool Run() override;
    bool Stop() override;
    bool Seek(std::int64_t frame) override;
    std::int64_t PositionFrames() override;

private:
    std::shared_ptr<const ClipBuffer> clip_;
    bool running_ = false;
    bool atEnd_ = false;
    std::int64_t startFrame_ = 0;
};

// A long file decoded piece by piece into a queue of buffers. The platform's thread decodes a
// few pieces ahead (DecodeAhead, without the context) and refills the queue from them
// (Service); the caller's operations and Service meet under the platform's contextMutex, the
// decoder and the pieces decoded ahead are under the voice's decoderMutex_ (taken after
// contextMutex when both are held).
class StreamVoice final : public Voice {
public:
    // Takes the source; registers with the platform's thread until destroyed.
    StreamVoice(AlMediaPlatform::Impl& platform, ALuint source,
                std::unique_ptr<Mp3Decoder> decoder);
    ~StreamVoice() override;

    bool Valid() const { return ok_; }

    bool Run() override;
    bool Stop() override;
    bool Seek(std::int64_t frame) override;
    std::int64_t PositionFrames() override;

    // From the platform's thread, without contextMutex: decodes the pieces the queue will take
    // next, up to a queue's worth.
    void DecodeAhead();
    // From the platform's thread: returns played buffers, queues new ones, and restarts a
    // running stream that ran dry.
    void Service();

private:
    struct Queued {
        ALuint buffer;
        std::int64_t frames;
    };

    void Fill();
    void Reclaim();
    // The next piece of the file into scratch_, decoded ahead or now; its frames (0 at the end).
    std::size_t NextPiece();

    AlMediaPlatform::Impl& platform_;
    int channels_;
    std::mutex decoderMutex_;
    std::unique_ptr<Mp3Decoder> decoder_;           // under decoderMutex_
    std::vector<std::vector<std::int16_t>> ahead_;  // under decoderMutex_, in file order
    bool decoderAtEnd_ = false;                     // under decoderMutex_
    std::vector<std::int16_t> scratch_;
    std::array<ALuint, kStreamBuffers> buffers_{};
    std::vector<ALuint> free_;
    std::vector<Queued> queue_;   // in play order
    std::int64_t baseFrame_ = 0;  // frame of the file at the head of the queue
    bool eof_ = false;            // every decoded frame has been queued
    bool running_ = false;
    bool ok_ = false;
};

}  // namespace bw
