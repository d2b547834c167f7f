/*
 * Reads an image's width and height from a zero-padded copy of a file's first bytes: three
 * signature checks read fixed header offsets, and anything else falls to a scan that walks JPEG
 * marker segments to the first frame header.
 */
#include "scene/image_info.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace bw {
namespace {

using Buffer = std::array<std::uint8_t, kImageInfoBufferSize>;

// The JPEG search gives up at this offset; every read below it stays at most 7 bytes past it,
// inside the buffer.
constexpr std::size_t kJpegSearchLimit = 65525;

std::int32_t Word(std::uint8_t high, std::uint8_t low) {
    // Big-endian 16-bit value: (0x02, 0x80) gives 2 * 256 + 128 = 640; callers swap the arguments
    // to read little-endian fields.
    return high * 256 + low;
}

bool IsStartOfFrame(std::uint8_t code) {
    return (code >= 0xC0 && code <= 0xC3) || (code >= 0xC5 && code <= 0xC7) ||
           (code >= 0xC9 && code <= 0xCB) || (code >= 0xCD && code <= 0xCF);
}

// Finds the frame header; false when there is none below kJpegSearchLimit.
bool ReadJpegSize(const Buffer& b, std::int32_t& width, std::int32_t& height) {
    std::size_t i = 0;
    while (!(b[i] == 0xFF && b[i + 1] == 0xD8 && b[i + 2] == 0xFF)) {
        if (++i >= kJpegSearchLimit) return false;
    }
    std::size_t p = i + 2;
    // The furthest read per step is b[p + 8], below 65536 while p < 65525.
    while (p < kJpegSearchLimit) {
        if (b[p] == 0xFF && b[p + 1] != 0xFF) {
            const std::size_t m = p + 1;
            if (IsStartOfFrame(b[m])) {
                height = Word(b[m + 4], b[m + 5]);
                width = Word(b[m + 6], b[m + 7]);
                return true;
            }
            // The length counts its own two bytes, so this lands on the next marker: length 16 at
            // m = 101 moves p to 117; p grows by at least one each time, so the loop ends.
            p = m + static_cast<std::size_t>(Word(b[m + 1], b[m + 2]));
        } else {
            ++p;
        }
    }
    return false;
}

std::string SizeOf(const Buffer& b) {
    std::int32_t width = 0, height = 0;
    bool known = false;
    if (b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E) {
        const std::uint8_t colourType = b[25];
        if (colourType == 0 || colourType == 2 || colourType == 3 || colourType == 4 ||
            colourType == 6) {
            width = Word(b[18], b[19]);
            height = Word(b[22], b[23]);
            known = true;
        }
    } else if (b[0] == 0x47 && b[1] == 0x49 && b[2] == 0x46) {
        width = Word(b[7], b[6]);
        height = Word(b[9], b[8]);
        known = true;
    } else if (b[0] == 0x42 && b[1] == 0x4D) {
        width = Word(b[19], b[18]);
        height = Word(b[23], b[22]);
        known = true;
    }
    // Unmatched signatures, and a rejected colour type, fall through to the JPEG scan.
    if (!known) known = ReadJpegSize(b, width, height);
    if (!known) return {};
    return std::to_string(width) + "|" + std::to_string(height);
}

}  // namespace

std::string ReadImageSizeFromMemory(const std::uint8_t* data, std::size_t size) {
    auto buffer = std::make_unique<Buffer>();
    buffer->fill(0);
    // Bytes past size stay zero, so a short or null input matches no signature and gives an empty
    // result.
    if (data != nullptr) std::memcpy(buffer->data(), data, std::min(size, buffer->size()));
    return SizeOf(*buffer);
}

std::string ReadImageSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary);  // input only: never creates the file
    if (!file) throw ImageFileError("cannot open " + path);
    std::vector<std::uint8_t> bytes(kImageInfoBufferSize);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) throw ImageFileError("cannot read " + path);
    // A file shorter than the buffer sets only eof and fail, not bad; gcount passes on the bytes
    // actually read.
    return ReadImageSizeFromMemory(bytes.data(), static_cast<std::size_t>(file.gcount()));
}

}  // namespace bw
