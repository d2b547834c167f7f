#pragma once
// MP3 files decoded to interleaved signed 16-bit PCM with libmpg123.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace bw {

class Mp3Decoder {
public:
    // Null when the file is missing or holds no decodable MP3 frames.
    static std::unique_ptr<Mp3Decoder> Open(const std::string& path);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    int SampleRate() const { return sampleRate_; }  // frames per second
    int Channels() const { return channels_; }      // 1 or 2
    std::int64_t LengthFrames() const { return lengthFrames_; }

    // Decodes up to maxFrames frames into out (maxFrames x Channels() samples); returns the
    // number of frames written, 0 at the end of the file or on a decoding error.
    std::size_t Read(std::int16_t* out, std::size_t maxFrames);
    // Moves the decoder to the given frame (0 .. LengthFrames()).
    bool Seek(std::int64_t frame);

private:
    Mp3Decoder() = default;
    mpg123_handle_struct* handle_ = nullptr;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::int64_t lengthFrames_ = 0;
};

}  // namespace bw
