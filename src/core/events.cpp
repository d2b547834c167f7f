/*
 * Names the time-stamp sources and drains an event source into a listener, handing each event to
 * the handler for its kind.
 */
#include "core/events.h"

namespace bw {

// Read is also the answer for any value outside the enumerators.
std::string_view StampSourceName(StampSource source) {
    switch (source) {
        case StampSource::Server:
            return "server";
        case StampSource::Kernel:
            return "kernel";
        case StampSource::Read:
            break;
    }
    return "read";
}

int PumpEvents(EventSource& source, EventListener& listener) {
    int count = 0;
    // One event object is reused for every Poll, so a listener that wants to keep an event past
    // its call must copy it.
    InputEvent event;
    while (source.Poll(event)) {
        ++count;
        switch (event.kind) {
            case EventKind::Key:
                listener.OnKey(event);
                break;
            case EventKind::MouseButton:
                listener.OnMouseButton(event);
                break;
            case EventKind::Focus:
                listener.OnFocus(event);
                break;
            case EventKind::Close:
                listener.OnCloseRequest(event);
                break;
            case EventKind::Quit:
                listener.OnQuit(event);
                break;
            case EventKind::Controller:
                listener.OnController(event);
                break;
        }
    }
    return count;
}

}  // namespace bw
