/*
 * Keeps a fixed array of pending button events, which PushButton fills at the back and TakeEvents
 * drains from the front.
 */
#include "core/buffered_mouse.h"

#include <algorithm>

namespace bw {

void BufferedMouse::SetAcquired(bool acquired) {
    acquired_ = acquired;
    if (!acquired) count_ = 0;  // events of a window in the background never reach the game
}

void BufferedMouse::PushButton(int button, bool pressed) {
    // Buttons outside 0..7 are dropped; when the array is full, the new event is lost and the
    // overflow flag is set.
    if (!acquired_ || button < 0 || button > 7) return;
    if (count_ == kCapacity) {
        overflowed_ = true;
        return;
    }
    events_[count_++] = {kButton0Offset + static_cast<std::uint32_t>(button), pressed ? 0x80u : 0u};
}

int BufferedMouse::TakeEvents(MouseEvent* out, int maxEvents) {
    if (!acquired_) return -1;
    const int n = std::min(count_, maxEvents);
    std::copy_n(events_.begin(), n, out);
    // Moves the unread events to the front: with 7 pending and maxEvents 3, the four left move to
    // slots 0..3.
    std::copy(events_.begin() + n, events_.begin() + count_, events_.begin());
    count_ -= n;
    // A read clears the overflow flag even when events remain.
    overflowed_ = false;
    return n;
}

}  // namespace bw
