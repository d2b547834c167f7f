#pragma once
// The game's mouse: button presses and releases kept as buffered events, the way a buffered
// input device hands them over. Offsets 12..19 are buttons 0..7 (left 0, right 1, middle 2,
// then the side buttons); 0, 4 and 8 would be the axes and the wheel, which the game ignores.
// At most kCapacity events wait between two reads; on overflow the newest events are dropped
// (and Overflowed() reports it until the next read), as a buffered input device does.
#include <array>
#include <cstdint>

namespace bw {

struct MouseEvent {
    std::uint32_t offset = 0;  // 12 + button index for buttons
    std::uint32_t data = 0;    // 0x80 pressed, 0 released
};

class BufferedMouse {
public:
    static constexpr int kCapacity = 10;
    static constexpr std::uint32_t kButton0Offset = 12;
    static constexpr int kButtonCount = 8;

    // The mouse belongs to the game only while it is acquired (its window has the focus).
    void SetAcquired(bool acquired);
    bool Acquired() const { return acquired_; }

    // A button went down or up (button 0..7). Ignored while not acquired.
    void PushButton(int button, bool pressed);

    // Moves up to maxEvents buffered events into out, oldest first; returns how many.
    // Returns -1 (nothing read) when the device is not acquired.
    int TakeEvents(MouseEvent* out, int maxEvents);

    bool Pending() const { return count_ > 0; }
    bool Overflowed() const { return overflowed_; }

private:
    std::array<MouseEvent, kCapacity> events_{};
    int count_ = 0;
    bool acquired_ = false;
    bool overflowed_ = false;
};

}  // namespace bw
