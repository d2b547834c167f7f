#include "platform/sdl/sdl_event_source.h"

#include "platform/sdl/sdl_keys.h"

namespace bw {

int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

bool TranslateSdlEvent(const SDL_Event& e, std::int64_t timeUs, InputEvent& out) {
    out = InputEvent{};
    out.timeUs = timeUs;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.kind = EventKind::Key;
            out.code = VirtualKeyFromSdl(e.key.keysym.sym);
            if (out.code == 0) return false;
            out.shift = ModifierStateFromSdl(e.key.keysym.mod);
            out.down = e.type == SDL_KEYDOWN;
            out.repeat = e.key.repeat != 0;
            out.windowId = e.key.windowID;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.kind = EventKind::MouseButton;
            out.button = MouseButtonIndex(e.button.button);
            if (out.button < 0) return false;
            out.down = e.type == SDL_MOUSEBUTTONDOWN;
            out.windowId = e.button.windowID;
            return true;
        case SDL_WINDOWEVENT:
            out.windowId = e.window.windowID;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.kind = EventKind::Focus;
                out.down = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.kind = EventKind::Close;
                return true;
            }
            return false;
        case SDL_QUIT:
            out.kind = EventKind::Quit;
            return true;
        default:
            return false;
    }
}

bool SdlEventSource::Poll(InputEvent& event) {
    if (nextPending_ < pending_.size()) {
        event = pending_[nextPending_++];
        return true;
    }
    pending_.clear();
    nextPending_ = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const std::int64_t now = clock_.NowUs();
        if (e.type == SDL_SYSWMEVENT) {
            serverTimes_.Note(e);
            continue;
        }
        if (controllers_.Translate(e, now, pending_)) {
            if (pending_.empty()) continue;
            event = pending_[nextPending_++];
            return true;
        }
        // Every key and button event takes its raw event, used or not.
        std::int64_t serverUs = 0;
        const bool byServer = serverTimes_.Stamp(e, now, serverUs);
        if (TranslateSdlEvent(e, now, event)) {
            if (byServer) {
                event.timeUs = serverUs;
                event.stamp = StampSource::Server;
            }
            return true;
        }
    }
    return false;
}

void SdlEventSource::WaitForEvent(std::int64_t timeoutUs) {
    if (timeoutUs <= 0) return;
    // Wakes early for the next event, which stays queued for Poll. SDL reads controllers every
    // millisecond of this wait while any is connected; the last fraction of a millisecond is
    // slept on the clock.
    if (timeoutUs >= 1000) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutUs / 1000));
        return;
    }
    clock_.SleepUntilUs(clock_.NowUs() + timeoutUs);
}

}  // namespace bw
