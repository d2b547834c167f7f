/*
 * Connect scans the slot table three times, in the header's order of preference, and marks the
 * chosen slot as held and used under the new identity. Disconnect clears only the held flag. The
 * identity and the used mark survive, so the first scan can match the controller when it returns.
 */
#include "core/controller_slots.h"

namespace bw {

int ControllerSlots::Connect(std::string_view identity) {
    const auto take = [&](std::size_t i) {
        slots_[i].identity = std::string(identity);
        slots_[i].inUse = true;
        slots_[i].used = true;
        return static_cast<int>(i);
    };
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].inUse && slots_[i].used && slots_[i].identity == identity) return take(i);
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].used) return take(i);
    // When every slot has been used, the first free one loses its remembered identity.
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].inUse) return take(i);
    return -1;
}

void ControllerSlots::Disconnect(int slot) {
    if (slot >= 0 && slot < kControllerSlots) slots_[static_cast<std::size_t>(slot)].inUse = false;
}

bool ControllerSlots::InUse(int slot) const {
    return slot >= 0 && slot < kControllerSlots && slots_[static_cast<std::size_t>(slot)].inUse;
}

}  // namespace bw
