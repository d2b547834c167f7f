#pragma once
// Reading back what OpenAL Soft's wave output captured.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bw {

// Mono mix of a 16-bit stereo WAV file, or empty when the file is not one. Also checks that the
// header holds the real size (written when the device closes).
inline std::vector<float> ReadCaptureWav(const std::string& path, int rate, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](std::size_t at) {
        std::uint16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        problem = "no RIFF file";
        return {};
    }
    if (u32(4) != bytes.size() - 8) {
        problem = "RIFF size not written: the device was not closed";
        return {};
    }
    int channels = 0;
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = u32(at + 4);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            channels = u16(at + 10);
            bits = u16(at + 22);
            if (static_cast<int>(u32(at + 12)) != rate) problem = "unexpected rate";
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (channels != 2 || bits != 16) {
                problem = "not 16-bit stereo";
                return {};
            }
            const std::size_t frames = std::min<std::size_t>(size, bytes.size() - at - 8) / 4;
            std::vector<float> mono(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                std::int16_t lr[2];
                std::memcpy(lr, bytes.data() + at + 8 + i * 4, 4);
                mono[i] = (float(lr[0]) + float(lr[1])) / (2.0f * 32768.0f);
            }
            return mono;
        }
        at += 8 + size + (size & 1);
    }
    problem = "no data chunk";
    return {};
}

}  // namespace bw
