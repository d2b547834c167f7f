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
    // Convenience: events at the clock's current time.
    void Key(std::uint32_t windowId, std::int16_t code, bool down, std::int16_t shift = 0);
    void MouseButton(std::uint32_t windowId, int button, bool down);

    bool Poll(InputEvent& event) override;
    void WaitForEvent(std::int64_t timeoutUs) override;

    std::size_t Pending() const { return queue_.size(); }

private:
    VirtualClock& clock_;
    std::deque<InputEvent> queue_;
};

}  // namespace bw
