#pragma once
// One player's three initials, entered arcade style: the cock key steps the shown letter
// (A to Z, then A again), fire confirms it and moves to the next; after the third the entry is
// done. 20 seconds without input from this player keep the letters shown and end the entry.
// Times are the frame loop's tick milliseconds, handed in.
#include <cstdint>
#include <string>

namespace bw {

constexpr std::int32_t kInitialsTimeoutMs = 20'000;

class InitialsEntry {
public:
    InitialsEntry() = default;
    explicit InitialsEntry(std::uint32_t startMs) : lastInputMs_(startMs) {}

    void Step(std::uint32_t nowMs);     // cock: the next letter
    void Confirm(std::uint32_t nowMs);  // fire: keep the letter, on to the next
    void Tick(std::uint32_t nowMs);     // ends the entry after the time-out

    bool Done() const { return done_; }
    int Position() const { return position_; }  // the letter being chosen, 0..2 (3 when done)
    const std::string& Letters() const { return letters_; }
    // Milliseconds left before the time-out ends the entry.
    std::int32_t RemainingMs(std::uint32_t nowMs) const;

private:
    std::string letters_ = "AAA";
    int position_ = 0;
    bool done_ = false;
    std::uint32_t lastInputMs_ = 0;
};

}  // namespace bw
