/*
 * Turns SDL's event queue into the game's input events and gives each press the best timestamp
 * available. Poll hands out pending_ before anything else. On a console it then takes the kernel
 * reader's keys and buttons. After that it pumps SDL: X server raw events only feed serverTimes_,
 * controller events go through StampPad and controllers_ into pending_, and keys and mouse buttons
 * go through TranslateSdlEvent and are then restamped by the server or kernel. kernelLog_ is
 * shared by every stamping path and padPaths_ caches each pad's device path, while WaitForEvent
 * only blocks and leaves the event queued for Poll.
 */
#include "platform/sdl/sdl_event_source.h"

#include "platform/evdev/evdev_keys.h"
#include "platform/sdl/sdl_keys.h"

namespace bw {

// Left, right, middle, X1 and X2 become 0 to 4; any other button gives -1, which makes
// TranslateSdlEvent drop the event.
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
    // Each event kind fills only its own fields, so the reset stops values from an earlier event
    // from carrying over.
    out = InputEvent{};
    out.timeUs = timeUs;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.kind = EventKind::Key;
            out.code = VirtualKeyFromSdl(e.key.keysym.sym);
            // A key with no virtual-key code is dropped, never reported as code 0.
            if (out.code == 0) return false;
            out.shift = ModifierStateFromSdl(e.key.keysym.mod);
            out.down = e.type == SDL_KEYDOWN;
            // Poll seeks no kernel time for auto-repeats; they keep the server's or the read time.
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
            // Set before the kind is known; window events other than focus and close still return
            // false.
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

namespace {

// How long a press learned of elsewhere waits for the kernel reader to catch up with the same
// press (it is usually there first: both were woken by one report).
constexpr std::int64_t kCatchUpUs = 2000;

// Raw joystick events; StampPad also uses this test to let a mapped device's raw event claim
// nothing.
bool IsPadInput(Uint32 type) {
    return type == SDL_JOYBUTTONDOWN || type == SDL_JOYBUTTONUP || type == SDL_JOYAXISMOTION ||
           type == SDL_JOYHATMOTION;
}

bool IsMappedPadInput(Uint32 type) {
    return type == SDL_CONTROLLERBUTTONDOWN || type == SDL_CONTROLLERBUTTONUP ||
           type == SDL_CONTROLLERAXISMOTION;
}

// Gives -1 for any other event; only pad events reach it from StampPad.
SDL_JoystickID WhichPad(const SDL_Event& e) {
    switch (e.type) {
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            return e.jbutton.which;
        case SDL_JOYAXISMOTION:
            return e.jaxis.which;
        case SDL_JOYHATMOTION:
            return e.jhat.which;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return e.cbutton.which;
        case SDL_CONTROLLERAXISMOTION:
            return e.caxis.which;
        default:
            return -1;
    }
}

// Kernel changes name no window, so console input goes to the keyboard-focus window, then the
// mouse-focus one, or 0 when neither exists.
std::uint32_t FocusedWindowId() {
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (window == nullptr) window = SDL_GetMouseFocus();
    return window ? SDL_GetWindowID(window) : 0;
}

}  // namespace

// The reader is kept only when Start succeeds, so kernelReader_ stays null otherwise and every
// kernel stamping path returns early. console_ is also only set here, so on KMSDRM without kernel
// devices SDL's own keys are used.
void SdlEventSource::TimeInputByKernel(std::string& whyNot) {
    const char* driver = SDL_GetCurrentVideoDriver();
    auto reader = std::make_unique<EvdevReader>(kernelLog_);
    if (!reader->Start()) return;  // no kernel devices here
    kernelReader_ = std::move(reader);
    console_ = driver != nullptr && SDL_strcasecmp(driver, "KMSDRM") == 0;
    const EvdevReader::Access access = kernelReader_->AccessAtStart();
    // Every device is readable, so whyNot is left untouched.
    if (access.refused == 0) return;
    const std::string group = access.group.empty() ? "input" : access.group;
    const std::string fallback =
        console_ ? "their presses are timed when the game reads them"
        : serverTimes_.Active()
            ? "keys and mouse buttons keep the X server's time, pads are timed when the game "
              "reads them"
            : "their presses are timed when the game reads them";
    whyNot = std::to_string(access.refused) +
             " of the input devices in /dev/input cannot be read: " + fallback +
             "; for the kernel's time of every press add this user to the group " + group +
             " (sudo adduser $USER " + group + ") and log in again";
}

// Caches the path per instance id, storing "" for an unknown device or one with no path so later
// events skip SDL. The returned reference stays valid across later inserts, because unordered_map
// keeps element addresses until that entry is erased on removal.
const std::string& SdlEventSource::PathOf(SDL_JoystickID which) {
    const auto found = padPaths_.find(which);
    if (found != padPaths_.end()) return found->second;
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(which);
    const char* path = joystick ? SDL_JoystickPath(joystick) : nullptr;
    return padPaths_[which] = path ? path : "";
}

SdlEventSource::PadStamp SdlEventSource::StampPad(const SDL_Event& e, std::int64_t readUs) {
    const SDL_JoystickID which = WhichPad(e);
    const std::string& path = PathOf(which);
    // Without a reader, a path, or a log that watches this device, the press keeps the time it was
    // read.
    if (!kernelReader_ || path.empty() || !kernelLog_.HoldsPath(path)) return {readUs};
    // A mapped controller's event claims the change it was made from itself (SDL queues it
    // before the raw joystick event, which then claims nothing).
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(which);
    if (controller != nullptr && IsPadInput(e.type)) return {readUs};
    // A button's change, found by SDL's number of the button, or an axis's or hat's.
    int button = -1;
    bool down = false;
    // Only a bind to a raw button gives a number; an axis or hat bind leaves -1, so the axis log
    // is used.
    const auto boundButton = [&](const SDL_GameControllerButtonBind& bind) {
        if (bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON) button = bind.value.button;
    };
    switch (e.type) {
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            button = e.jbutton.button;
            down = e.type == SDL_JOYBUTTONDOWN;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            boundButton(SDL_GameControllerGetBindForButton(
                controller, static_cast<SDL_GameControllerButton>(e.cbutton.button)));
            down = e.type == SDL_CONTROLLERBUTTONDOWN;
            break;
        case SDL_CONTROLLERAXISMOTION:  // a trigger may be a button to the kernel
            boundButton(SDL_GameControllerGetBindForAxis(
                controller, static_cast<SDL_GameControllerAxis>(e.caxis.axis)));
            // Any positive trigger value counts as a press.
            down = e.caxis.value > 0;
            break;
        default:
            break;
    }
    const auto take = [&]() {
        return button >= 0 ? kernelLog_.TakePadButton(path, button, down, readUs)
                           : kernelLog_.TakePadAxis(path, readUs);
    };
    auto kernelUs = take();
    // On a miss it waits up to kCatchUpUs (2000 µs) for the reader to log more, then tries exactly
    // once more.
    if (!kernelUs && kernelLog_.WaitForMore(kCatchUpUs)) kernelUs = take();
    if (kernelUs) return {*kernelUs, StampSource::Kernel};
    PadStamp stamp{readUs};
    // A lost change makes Poll drop the whole SDL event, so the press yields no controller events.
    stamp.lost = kernelLog_.LostNear(path, readUs);
    return stamp;
}

bool SdlEventSource::KernelStampForKey(const SDL_Event& e, std::uint16_t code,
                                       std::int64_t serverUs, std::int64_t& stampUs) {
    // Needs the reader, a kernel code taken from the server's raw event, and a log that watches
    // keyboards or mice.
    if (!kernelReader_ || code == 0 || !kernelLog_.HoldsKinds(kKeyboardDevice | kMouseDevice))
        return false;
    const bool down = e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN;
    // The server's millisecond, and the span it may stand for.
    constexpr std::int64_t kSlackUs = 2000;
    auto kernelUs = kernelLog_.TakeKeyNear(code, down, serverUs, kSlackUs);
    if (!kernelUs && kernelLog_.WaitForMore(kCatchUpUs))
        kernelUs = kernelLog_.TakeKeyNear(code, down, serverUs, kSlackUs);
    if (!kernelUs) return false;
    stampUs = *kernelUs;
    return true;
}

// The kernel reader's keys and buttons, as the game's events, into pending_.
void SdlEventSource::TakeConsoleInput() {
    std::vector<KernelChange> changes;
    kernelLog_.TakeKeysAndButtons(changes);
    if (changes.empty()) return;
    // Read once for the whole batch; every change in it goes to the same window.
    const std::uint32_t window = FocusedWindowId();
    for (const KernelChange& change : changes) {
        const bool down = change.value != 0;
        InputEvent event;
        event.timeUs = change.timeUs;
        event.stamp = StampSource::Kernel;
        event.windowId = window;
        event.down = down;
        // Mouse buttons leave through continue, so they never touch the modifier counts.
        if (const int button = MouseButtonFromKernel(change.code); button >= 0) {
            event.kind = EventKind::MouseButton;
            event.button = button;
            pending_.push_back(event);
            continue;
        }
        if (const std::int16_t bit = ModifierBitOfKernelKey(change.code); bit != 0) {
            // Bit 1 counts into Shift, bit 2 into Ctrl and any other bit into Alt. The counts keep
            // two keys of one kind apart: with both Shifts down and the left released, the count
            // goes 2 to 1, so Shift stays held. A release never takes a count below 0.
            std::int16_t& held = consoleModifiers_[bit == 1 ? 0 : bit == 2 ? 1 : 2];
            held = static_cast<std::int16_t>(down ? held + 1 : (held > 0 ? held - 1 : 0));
        }
        event.kind = EventKind::Key;
        event.code = VirtualKeyFromKernel(change.code);
        // The modifier count above is updated even for a key with no virtual code.
        if (event.code == 0) continue;
        // The same Shift 1, Ctrl 2, Alt 4 bits that ModifierStateFromSdl gives.
        event.shift = static_cast<std::int16_t>((consoleModifiers_[0] ? 1 : 0) |
                                                (consoleModifiers_[1] ? 2 : 0) |
                                                (consoleModifiers_[2] ? 4 : 0));
        pending_.push_back(event);
    }
}

bool SdlEventSource::Poll(InputEvent& event) {
    if (nextPending_ < pending_.size()) {
        event = pending_[nextPending_++];
        return true;
    }
    // Reached only when every pending event has been taken, so clearing loses nothing.
    pending_.clear();
    nextPending_ = 0;
    if (console_) {
        TakeConsoleInput();
        if (!pending_.empty()) {
            event = pending_[nextPending_++];
            return true;
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Read per event after it is dequeued, so it is the read time of that very event.
        const std::int64_t now = clock_.NowUs();
        if (e.type == SDL_SYSWMEVENT) {
            serverTimes_.Note(e);
            continue;
        }
        // The removed device's cached path is dropped before the event goes on to controllers_.
        if (e.type == SDL_JOYDEVICEREMOVED) padPaths_.erase(e.jdevice.which);
        PadStamp pad{now};
        if (IsPadInput(e.type) || IsMappedPadInput(e.type)) pad = StampPad(e, now);
        if (pad.lost) continue;
        // Translate may return true and append nothing, for example on a connection or an axis
        // that stays on its side; the loop then moves on. Every event made gets the pad's stamp
        // source.
        if (controllers_.Translate(e, pad.timeUs, pending_)) {
            if (pending_.empty()) continue;
            for (InputEvent& made : pending_) made.stamp = pad.source;
            event = pending_[nextPending_++];
            return true;
        }
        const bool keyOrButton = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP ||
                                 e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
        // On a console the kernel reader's keys and buttons stand for SDL's.
        if (keyOrButton && console_ && kernelLog_.HoldsKinds(kKeyboardDevice | kMouseDevice))
            continue;
        // Every key and button event takes its raw event, used or not.
        std::int64_t serverUs = 0;
        std::uint16_t kernelCode = 0;
        // Stamp is called for every event, because per the comment above each key and button event
        // must take its raw event whether or not it is used.
        const bool byServer = serverTimes_.Stamp(e, now, serverUs, kernelCode);
        if (TranslateSdlEvent(e, now, event)) {
            std::int64_t kernelUs = 0;
            // The kernel time wins when one matches; otherwise the server time is used, and
            // without server times the event keeps now with its default stamp.
            if (byServer && !event.repeat && KernelStampForKey(e, kernelCode, serverUs, kernelUs)) {
                event.timeUs = kernelUs;
                event.stamp = StampSource::Kernel;
            } else if (byServer) {
                event.timeUs = serverUs;
                event.stamp = StampSource::Server;
            }
            return true;
        }
    }
    return false;
}

void SdlEventSource::WaitForEvent(std::int64_t timeoutUs) {
    // For 1000 µs or more it waits in whole milliseconds, truncated: 2500 µs waits 2 ms and leaves
    // the last 500 µs unslept. Shorter timeouts sleep on the clock.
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
