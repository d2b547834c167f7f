/*
 * Carries one initials entry forward from input and time: Step and Confirm act on the letter at
 * position_ and restart the time-out, and Tick ends the entry once RemainingMs reaches zero.
 */
#include "records/initials_entry.h"

#include <algorithm>

#include "core/clock.h"

namespace bw {

void InitialsEntry::Step(std::uint32_t nowMs) {
    if (done_) return;
    // Only reached before done_ is set, so position_ is 0..2 here.
    char& letter = letters_[static_cast<std::size_t>(position_)];
    letter = letter == 'Z' ? 'A' : static_cast<char>(letter + 1);
    lastInputMs_ = nowMs;
}

void InitialsEntry::Confirm(std::uint32_t nowMs) {
    if (done_) return;
    lastInputMs_ = nowMs;
    if (++position_ == 3) done_ = true;
}

void InitialsEntry::Tick(std::uint32_t nowMs) {
    if (!done_ && RemainingMs(nowMs) <= 0) {
        done_ = true;
        position_ = 3;
    }
}

std::int32_t InitialsEntry::RemainingMs(std::uint32_t nowMs) const {
    return std::max(0, kInitialsTimeoutMs - TickDiff(nowMs, lastInputMs_));
}

}  // namespace bw
