#pragma once
// Reading back what OpenAL Soft's wave output captured.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

// A new folder under /tmp (named from prefix) holding an OpenAL Soft configuration that sends
// the mix, 16-bit stereo at rate with two periods of period frames, to capture.wav there; the
// configuration is made the one OpenAL Soft reads. Empty paths when the folder cannot be made.
struct WaveCapture {
    std::string folder, wav, conf;
    void Remove() const {
        std::remove(wav.c_str());
        std::remove(conf.c_str());
        rmdir(folder.c_str());
    }
};
inline WaveCapture CaptureMixToWave(const std::string& prefix, int rate, int period) {
    std::string folderTemplate = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(folderTemplate.data()) == nullptr) return {};
    WaveCapture capture{folderTemplate, folderTemplate + "/capture.wav",
                        folderTemplate + "/alsoft.conf"};
    std::ofstream(capture.conf)
        << "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n"
        << "frequency = " << rate << "\nperiod_size = " << period
        << "\nperiods = 2\n[wave]\nfile = " << capture.wav << "\n";
    setenv("ALSOFT_CONF", capture.conf.c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
    return capture;
}

}  // namespace bw
