/*
 * Holds scripted input events in time order against a virtual clock. Push keeps the queue sorted
 * by time stamp. Poll releases the front event only once the clock has reached it. WaitForEvent
 * advances the clock to the end of the wait or to the next event's time, whichever comes first.
 */
#include "standins/scripted_event_source.h"

#include <algorithm>

namespace bw {

void ScriptedEventSource::Push(InputEvent event) {
    // A stamp earlier than the last one queued is raised to it; for example, pushing 100 after 250
    // queues it at 250, which keeps the front the earliest.
    if (!queue_.empty()) event.timeUs = std::max(event.timeUs, queue_.back().timeUs);
    queue_.push_back(event);
}

void ScriptedEventSource::KeyAt(std::int64_t timeUs, std::uint32_t windowId, std::int16_t code,
                                bool down, std::int16_t shift) {
    InputEvent e;
    e.kind = EventKind::Key;
    e.timeUs = timeUs;
    e.windowId = windowId;
    e.code = code;
    e.shift = shift;
    e.down = down;
    Push(e);
}

void ScriptedEventSource::MouseButtonAt(std::int64_t timeUs, std::uint32_t windowId, int button,
                                        bool down) {
    InputEvent e;
    e.kind = EventKind::MouseButton;
    e.timeUs = timeUs;
    e.windowId = windowId;
    e.button = button;
    e.down = down;
    Push(e);
}

bool ScriptedEventSource::Poll(InputEvent& event) {
    // Checking the front alone suffices, because the queue is sorted.
    if (queue_.empty() || queue_.front().timeUs > clock_.NowUs()) return false;
    event = queue_.front();
    queue_.pop_front();
    return true;
}

void ScriptedEventSource::WaitForEvent(std::int64_t timeoutUs) {
    // A negative timeout counts as zero.
    std::int64_t until = clock_.NowUs() + std::max<std::int64_t>(timeoutUs, 0);
    if (!queue_.empty()) until = std::min(until, queue_.front().timeUs);
    clock_.SleepUntilUs(until);
}

}  // namespace bw
