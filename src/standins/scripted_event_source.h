#pragma once
// Events played in virtual time: each scripted event becomes pending when the virtual clock
// reaches its time stamp, and waiting for an event moves the clock on to the next one (or to
// the end of the wait). Events keep the order they were scripted in.
#include <deque>

#include "core/events.h"
#include "standins/virtual_clock.h"

namespace bw {

class ScriptedEventSource final : public EventSource {
public:
    explicit ScriptedEventSource(VirtualClock& clock) : clock_(clock) {}

    // Queues an event at its timeUs (not before the last one queued).
    void Push(InputEvent event);
    // A key or mouse button event of the window at timeUs.
    void KeyAt(std::int64_t timeUs, std::uint32_t windowId, std::int16_t code, bool down,
               std::int16_t shift = 0);
    void MouseButtonAt(std::int64_t timeUs, std::uint32_t windowId, int button, bool down);
    // The same at the clock's current time.
    void Key(std::uint32_t windowId, std::int16_t code, bool down, std::int16_t shift = 0) {
        KeyAt(clock_.NowUs(), windowId, code, down, shift);
    }
    void MouseButton(std::uint32_t windowId, int button, bool down) {
        MouseButtonAt(clock_.NowUs(), windowId, button, down);
    }

    bool Poll(InputEvent& event) override;
    void WaitForEvent(std::int64_t timeoutUs) override;

    std::size_t Pending() const { return queue_.size(); }

private:
    VirtualClock& clock_;
    std::deque<InputEvent> queue_;
};

}  // namespace bw
