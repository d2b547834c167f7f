#pragma once
// Image information: the pixel size of a PNG, GIF, BMP or JPEG file read from its header,
// without decoding the picture. Used to cap texture edges at the texture-quality limit.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace bw {

// The most bytes ever read from the start of a file.
constexpr std::size_t kImageInfoBufferSize = 65536;

// A path that names no readable file. Nothing is created.
struct ImageFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Width and height of the image held in the first bytes of a file, as "W|H" in decimal
// (for example "640|480"); "" when the kind is unknown or a JPEG has no frame header within
// the first 65525 bytes. Only the first kImageInfoBufferSize bytes are looked at; every read
// stays inside them whatever they hold.
std::string ReadImageSizeFromMemory(const std::uint8_t* data, std::size_t size);

// The same for a file: one read of up to 65536 bytes. Throws ImageFileError when the file
// cannot be opened or read.
std::string ReadImageSize(const std::string& path);

}  // namespace bw
