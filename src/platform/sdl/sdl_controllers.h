#pragma once
// Controllers through SDL's game controller and joystick systems: every connected device is
// opened (as a game controller when a mapping knows it, else as a plain joystick), given a slot
// (core/controller_slots.h), and its buttons, hat directions and axes pushed past half way
// become controller events with the encoded input as their code. Devices come and go while
// the program runs. StartControllers (sdl_session.h) starts the systems.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/controller_slots.h"
#include "core/events.h"

namespace bw {

class SdlControllers {
public:
    SdlControllers() = default;
    ~SdlControllers();
    SdlControllers(const SdlControllers&) = delete;
    SdlControllers& operator=(const SdlControllers&) = delete;

    // Takes one SDL event: a device added or removed opens or closes it (and says so on
    // stderr when announce is on); a button, hat or axis that changes appends its controller
    // events to out, stamped timeUs. False for events of other systems.
    bool Translate(const SDL_Event& e, std::int64_t timeUs, std::vector<InputEvent>& out);

    // The slot of a connected device, -1 when it has none.
    int SlotOf(SDL_JoystickID id) const;
    int Connected() const { return static_cast<int>(devices_.size()); }
    bool announce = true;

private:
    struct Device {
        SDL_JoystickID id = -1;
        int slot = -1;
        SDL_Joystick* joystick = nullptr;
        SDL_GameController* controller = nullptr;  // set when a mapping knows the device
        std::vector<std::int8_t> axisSide;         // per axis: -1, 0, +1
        std::vector<bool> axisAnnounced;           // that side's press was sent
        std::vector<std::uint8_t> hats;            // per hat: the directions held
    };

    void Add(int deviceIndex);
    void Remove(SDL_JoystickID id);
    Device* Find(SDL_JoystickID id);
    void Axis(Device& d, int axis, int value, bool mapped, std::int64_t timeUs,
              std::vector<InputEvent>& out);

    ControllerSlots slots_;
    std::vector<Device> devices_;
};

}  // namespace bw
