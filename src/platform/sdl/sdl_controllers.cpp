/*
 * Turns SDL joystick and game-controller events into the game's InputEvent list. SdlControllers
 * keeps one Device per open device, found by its SDL instance id, holding its slot from slots_ and
 * the last side of each axis and state of each hat. Translate opens and closes devices on the
 * joystick hot-plug events. It turns button changes, axis crossings and hat changes into press and
 * release events through Push. A device opened as a game controller reports only its mapped
 * events, and any other device only its raw joystick events, so no input counts twice.
 */
#include "platform/sdl/sdl_controllers.h"

#include <algorithm>
#include <cstdio>

#include "core/controller_input.h"
#include "platform/sdl/sdl_session.h"

namespace bw {
namespace {

// SDL's button and axis numbers are passed on unchanged as the game's indexes, so the counts must
// agree.
static_assert(SDL_CONTROLLER_BUTTON_MAX == kPadButtonCount);
static_assert(SDL_CONTROLLER_AXIS_MAX == kPadAxisCount);

void Push(std::vector<InputEvent>& out, int slot, ControllerInputKind kind, int index, bool down,
          std::int64_t timeUs) {
    const auto code = EncodeControllerInput(ControllerInput{slot, kind, index});
    // The event is dropped without a message.
    if (!code) return;  // beyond what a key setting can name
    InputEvent e;
    e.kind = EventKind::Controller;
    e.timeUs = timeUs;
    e.code = *code;
    e.down = down;
    out.push_back(e);
}

// The model's GUID, and the unit's serial number where the device reports one.
std::string IdentityOf(SDL_Joystick* joystick) {
    char guid[33] = {};
    // A GUID string is 32 characters plus the terminator.
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
    std::string identity = guid;
    // Two pads of the same model differ here only if they report serials; without one, their
    // identities are equal.
    if (const char* serial = SDL_JoystickGetSerial(joystick)) identity += std::string("/") + serial;
    return identity;
}

}  // namespace

bool StartControllers(const std::filesystem::path& programFolder, std::string& whyNot) {
    // On failure, whyNot receives SDL's message and no mappings are loaded.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        whyNot = SDL_GetError();
        return false;
    }
    const auto database = programFolder / "gamecontrollerdb.txt";
    std::error_code error;
    // A missing database is not an error, and one that fails to load prints a line but still
    // returns true.
    if (std::filesystem::exists(database, error) &&
        SDL_GameControllerAddMappingsFromFile(database.c_str()) < 0)
        std::fprintf(stderr, "brasswood: %s: %s\n", database.c_str(), SDL_GetError());
    return true;
}

SdlControllers::~SdlControllers() {
    for (Device& d : devices_) {
        // A game controller's joystick comes from the controller itself, so only the controller is
        // closed.
        if (d.controller)
            SDL_GameControllerClose(d.controller);
        else
            SDL_JoystickClose(d.joystick);
    }
}

SdlControllers::Device* SdlControllers::Find(SDL_JoystickID id) {
    const auto it = std::find_if(devices_.begin(), devices_.end(),
                                 [id](const Device& d) { return d.id == id; });
    return it == devices_.end() ? nullptr : &*it;
}

// Gives -1 for an id that is not open, and also for a device kept without a slot.
int SdlControllers::SlotOf(SDL_JoystickID id) const {
    for (const Device& d : devices_)
        if (d.id == id) return d.slot;
    return -1;
}

void SdlControllers::Add(int deviceIndex) {
    Device d;
    // A device with a mapping is opened as a game controller, and its joystick is taken from it.
    if (SDL_IsGameController(deviceIndex)) {
        d.controller = SDL_GameControllerOpen(deviceIndex);
        if (d.controller) d.joystick = SDL_GameControllerGetJoystick(d.controller);
    } else {
        d.joystick = SDL_JoystickOpen(deviceIndex);
    }
    // This covers a failed controller open as well as a failed joystick open.
    if (!d.joystick) {
        std::fprintf(stderr, "brasswood: a controller could not be opened: %s\n", SDL_GetError());
        return;
    }
    d.id = SDL_JoystickInstanceID(d.joystick);
    if (Find(d.id)) {  // already open (SDL reports a device once; be safe)
        if (d.controller)
            SDL_GameControllerClose(d.controller);
        else
            SDL_JoystickClose(d.joystick);
        return;
    }
    // A slot below 0 means every pad slot was taken, as the message below reports; the device is
    // still kept.
    d.slot = slots_.Connect(IdentityOf(d.joystick));
    // What is held when the device arrives (a trigger resting at one end) is no press.
    if (d.controller) {
        // A controller records every SDL controller axis; a plain joystick records its own axis
        // and hat counts.
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            d.axisSide.push_back(static_cast<std::int8_t>(AxisSide(
                SDL_GameControllerGetAxis(d.controller, static_cast<SDL_GameControllerAxis>(a)))));
    } else {
        for (int a = 0; a < SDL_JoystickNumAxes(d.joystick); ++a)
            d.axisSide.push_back(
                static_cast<std::int8_t>(AxisSide(SDL_JoystickGetAxis(d.joystick, a))));
        for (int h = 0; h < SDL_JoystickNumHats(d.joystick); ++h)
            d.hats.push_back(SDL_JoystickGetHat(d.joystick, h));
    }
    // Axes that start off centre are marked unannounced, so their return to centre sends no
    // release for a press never sent.
    d.axisAnnounced.assign(d.axisSide.size(), false);
    if (announce) {
        const char* name =
            d.controller ? SDL_GameControllerName(d.controller) : SDL_JoystickName(d.joystick);
        if (d.slot < 0)
            std::fprintf(stderr, "brasswood: controller \"%s\" ignored: all %d pads are taken\n",
                         name ? name : "", kControllerSlots);
        else
            std::fprintf(stderr, "brasswood: Pad %d connected: %s%s\n", d.slot + 1,
                         name ? name : "(no name)", d.controller ? "" : " (joystick)");
    }
    devices_.push_back(std::move(d));
}

void SdlControllers::Remove(SDL_JoystickID id) {
    const auto it = std::find_if(devices_.begin(), devices_.end(),
                                 [id](const Device& d) { return d.id == id; });
    // An id that was never opened, or whose open failed, is ignored.
    if (it == devices_.end()) return;
    // Inputs held at the moment of unplugging are not released: a release would act (a coin).
    slots_.Disconnect(it->slot);
    if (announce && it->slot >= 0)
        std::fprintf(stderr, "brasswood: Pad %d disconnected\n", it->slot + 1);
    if (it->controller)
        SDL_GameControllerClose(it->controller);
    else
        SDL_JoystickClose(it->joystick);
    devices_.erase(it);
}

void SdlControllers::Axis(Device& d, int axis, int value, bool mapped, std::int64_t timeUs,
                          std::vector<InputEvent>& out) {
    // Axis numbers beyond those recorded in Add are ignored.
    if (axis < 0 || axis >= static_cast<int>(d.axisSide.size())) return;
    const auto i = static_cast<std::size_t>(axis);
    const int side = AxisSide(value);
    // Only a change of side reports anything; movement within one side does not.
    if (side == d.axisSide[i]) return;
    const ControllerInputKind plus =
        mapped ? ControllerInputKind::PadAxisPlus : ControllerInputKind::AxisPlus;
    const ControllerInputKind minus =
        mapped ? ControllerInputKind::PadAxisMinus : ControllerInputKind::AxisMinus;
    // An axis going straight from plus to minus sends the plus release first, then the minus
    // press.
    if (d.axisAnnounced[i] && d.axisSide[i] != 0)
        Push(out, d.slot, d.axisSide[i] > 0 ? plus : minus, axis, false, timeUs);
    d.axisSide[i] = static_cast<std::int8_t>(side);
    // An axis is marked announced only when a press is sent, which makes the next change send a
    // release.
    d.axisAnnounced[i] = side != 0;
    if (side != 0) Push(out, d.slot, side > 0 ? plus : minus, axis, true, timeUs);
}

bool SdlControllers::Translate(const SDL_Event& e, std::int64_t timeUs,
                               std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_JOYDEVICEADDED:
            Add(e.jdevice.which);
            return true;
        case SDL_JOYDEVICEREMOVED:
            Remove(e.jdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED:
            // Returning true marks the event as handled, with nothing pushed.
            return true;  // the joystick events above carry the hot-plug
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Device* d = Find(e.cbutton.which); d && d->controller)
                Push(out, d->slot, ControllerInputKind::PadButton, e.cbutton.button,
                     e.type == SDL_CONTROLLERBUTTONDOWN, timeUs);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Device* d = Find(e.caxis.which); d && d->controller)
                Axis(*d, e.caxis.axis, e.caxis.value, true, timeUs, out);
            return true;
        // A mapped controller also sends its raw joystick events: only the mapped ones count.
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (Device* d = Find(e.jbutton.which); d && !d->controller)
                Push(out, d->slot, ControllerInputKind::Button, e.jbutton.button,
                     e.type == SDL_JOYBUTTONDOWN, timeUs);
            return true;
        case SDL_JOYAXISMOTION:
            if (Device* d = Find(e.jaxis.which); d && !d->controller)
                Axis(*d, e.jaxis.axis, e.jaxis.value, false, timeUs, out);
            return true;
        case SDL_JOYHATMOTION:
            if (Device* d = Find(e.jhat.which);
                d && !d->controller && e.jhat.hat < d->hats.size()) {
                std::uint8_t& held = d->hats[e.jhat.hat];
                const std::uint8_t now = e.jhat.value & 0x0F;  // up 1, right 2, down 4, left 8
                // Releases are pushed before presses. Moving hat 1 from up (1) to right (2)
                // releases index 4 (1*4+0), then presses index 5 (1*4+1).
                for (int direction = 0; direction < 4; ++direction) {
                    const std::uint8_t bit = static_cast<std::uint8_t>(1 << direction);
                    if ((held & bit) && !(now & bit))
                        Push(out, d->slot, ControllerInputKind::Hat, e.jhat.hat * 4 + direction,
                             false, timeUs);
                }
                for (int direction = 0; direction < 4; ++direction) {
                    const std::uint8_t bit = static_cast<std::uint8_t>(1 << direction);
                    if (!(held & bit) && (now & bit))
                        Push(out, d->slot, ControllerInputKind::Hat, e.jhat.hat * 4 + direction,
                             true, timeUs);
                }
                // The new state becomes the base for the next hat event.
                held = now;
            }
            return true;
        default:
            // False means the event is not a controller event, so the caller handles it.
            return false;
    }
}

}  // namespace bw
