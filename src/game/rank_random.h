#pragma once
// The rank call's random numbers. The cabinet never seeds its generator, so every run draws
// the same sequence: a Mersenne twister with a fixed seed, reduced to 24-bit fractions so the
// sequence is the same on every compiler and library.
#include <cstdint>
#include <random>

namespace bw {

class RankRandom {
public:
    static constexpr std::uint32_t kSeed = 5489u;  // never changed: same sequence every run

    // A uniform number in [0, 1).
    double Next() { return static_cast<double>(engine_() >> 8) / 16777216.0; }

private:
    std::mt19937 engine_{kSeed};
};

}  // namespace bw
