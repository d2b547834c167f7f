#include "platform/openal/mp3_decoder.h"

#include <mpg123.h>

namespace bw {

namespace {

// A frame carries at most 511 bytes of reservoir from the frames before it; at the lowest
// bitrates that spans up to about a dozen frames.
constexpr long kSeekPreFrames = 16;

}  // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::Open(const std::string& path) {
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder());
    int error = MPG123_OK;
    decoder->handle_ = mpg123_new(nullptr, &error);
    mpg123_handle* h = decoder->handle_;
    if (h == nullptr) return nullptr;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // A seek decodes this many frames before its target to rebuild the bit reservoir. The
    // library's 4 is too few for small VBR frames, whose data can start many frames back: the
    // first tens of milliseconds after a seek came out silent.
    mpg123_param(h, MPG123_PREFRAMES, kSeekPreFrames, 0.0);
    // Only 16-bit output, mono or stereo, at the file's own rate.
    mpg123_format_none(h);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open(h, path.c_str()) != MPG123_OK) return nullptr;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) return nullptr;
    if (channels < 1 || channels > 2 || encoding != MPG123_ENC_SIGNED_16 || rate <= 0) {
        return nullptr;
    }
    // Exact with an encoder's info header; otherwise counted by scanning the frame headers.
    long accurate = 0;
    double unused = 0;
    if (mpg123_getstate(h, MPG123_ACCURATE, &accurate, &unused) != MPG123_OK || accurate == 0) {
        if (mpg123_scan(h) != MPG123_OK) return nullptr;
    }
    const off_t length = mpg123_length(h);
    if (length <= 0) return nullptr;
    decoder->sampleRate_ = static_cast<int>(rate);
    decoder->channels_ = channels;
    decoder->lengthFrames_ = static_cast<std::int64_t>(length);
    return decoder;
}

Mp3Decoder::~Mp3Decoder() {
    if (handle_ != nullptr) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

std::size_t Mp3Decoder::Read(std::int16_t* out, std::size_t maxFrames) {
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(channels_);
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    std::size_t done = 0;
    const std::size_t wanted = maxFrames * frameBytes;
    while (done < wanted) {
        std::size_t got = 0;
        const int result = mpg123_read(handle_, bytes + done, wanted - done, &got);
        done += got;
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle_, &rate, &channels, &encoding);
            if (rate != sampleRate_ || channels != channels_) break;  // a changing format ends it
            continue;
        }
        if (result != MPG123_OK || got == 0) break;
    }
    return done / frameBytes;
}

bool Mp3Decoder::Seek(std::int64_t frame) {
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

}  // namespace bw
