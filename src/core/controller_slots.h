#pragma once
// Which controller is "Pad 1", "Pad 2", ...: a slot per connected controller, kept for the
// whole run. A slot remembers the last controller that held it, so a controller that is
// unplugged and plugged in again gets its own slot (and its bindings) back, and of two
// identical controllers each returns to its own place.
//
// A controller connecting takes, in this order of preference: the lowest free slot that
// remembers its identity; the lowest slot never used in this run; the lowest free slot. At
// start-up the slots fill in the order the system lists its controllers, so a system that keeps
// that order keeps the pads' numbers across restarts.
#include <array>
#include <string>
#include <string_view>

#include "core/controller_input.h"

namespace bw {

class ControllerSlots {
public:
    // identity: what tells one model (and one unit, where the device reports a serial number)
    // from another. Returns the slot, or -1 when all are taken.
    int Connect(std::string_view identity);
    // The slot is free again; it keeps the identity for the controller's return.
    void Disconnect(int slot);
    bool InUse(int slot) const;

private:
    struct Slot {
        std::string identity;  // the last controller that held it; empty: never used
        bool inUse = false;
        bool used = false;
    };
    std::array<Slot, kControllerSlots> slots_{};
};

}  // namespace bw
