/*
 * Keeps, under one mutex, the devices, changes and overflow gaps the reader thread reports, so the
 * frame loop can claim a change's kernel stamp for a press learned of elsewhere. Each Take marks
 * what it returns as taken, so no later call returns it again. Add also forgets what lies more
 * than kKeepUs behind the change just added, and wakes WaitForMore.
 */
#include "platform/evdev/kernel_input_log.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <chrono>

namespace bw {
namespace {

// The X server stamps an input a little after the kernel did; a server held up longer than this
// is paired with nothing (its own time then stands).
constexpr std::int64_t kServerLagUs = 250'000;

// Below BTN_MISC are keyboard keys, and BTN_MOUSE up to BTN_JOYSTICK are mouse buttons; pad
// buttons, and any code above them, fall outside.
bool IsKeyOrMouseCode(std::uint16_t code) {
    return code < BTN_MISC || (code >= BTN_MOUSE && code < BTN_JOYSTICK);
}

}  // namespace

int KernelInputLog::AddDevice(KernelDevice device) {
    std::lock_guard lock(mutex_);
    // The counter overrides any id the caller set and only counts up, so no id is given twice.
    device.id = nextId_++;
    devices_.push_back(std::move(device));
    return devices_.back().id;
}

void KernelInputLog::RemoveDevice(int id) {
    std::lock_guard lock(mutex_);
    // The device's changes and gaps go with it, so no later Take or LostNear can match them.
    std::erase_if(devices_, [id](const KernelDevice& d) { return d.id == id; });
    std::erase_if(changes_, [id](const KernelChange& c) { return c.device == id; });
    std::erase_if(gaps_, [id](const Gap& g) { return g.device == id; });
}

void KernelInputLog::Add(const KernelChange& change) {
    {
        std::lock_guard lock(mutex_);
        changes_.push_back(change);
        ++added_;
        // The newest stamp stands for now: a change at 10,000,000 us drops leading changes stamped
        // before 7,000,000 us.
        Forget(change.timeUs);
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    more_.notify_all();
}

void KernelInputLog::Dropped(int id, std::int64_t fromUs, std::int64_t toUs) {
    std::lock_guard lock(mutex_);
    // A gap is kept until a later Add finds its end more than kKeepUs behind.
    gaps_.push_back({id, fromUs, toUs});
}

// Pops only from the front, in reader order: an older change behind a newer one from another
// device waits until the ones ahead go. Callers hold mutex_.
void KernelInputLog::Forget(std::int64_t nowUs) {
    while (!changes_.empty() && changes_.front().timeUs < nowUs - kKeepUs) changes_.pop_front();
    std::erase_if(gaps_, [nowUs](const Gap& g) { return g.toUs < nowUs - kKeepUs; });
}

// Both lookups expect mutex_ held, and callers use the returned pointer only under it, since
// AddDevice may move the vector's elements.
const KernelDevice* KernelInputLog::Find(int id) const {
    for (const KernelDevice& d : devices_)
        if (d.id == id) return &d;
    return nullptr;
}

const KernelDevice* KernelInputLog::FindPath(const std::string& path) const {
    for (const KernelDevice& d : devices_)
        if (d.path == path) return &d;
    return nullptr;
}

bool KernelInputLog::HoldsKinds(unsigned kinds) const {
    std::lock_guard lock(mutex_);
    return std::any_of(devices_.begin(), devices_.end(),
                       [kinds](const KernelDevice& d) { return (d.kinds & kinds) != 0; });
}

bool KernelInputLog::HoldsPath(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return FindPath(path) != nullptr;
}

std::optional<std::int64_t> KernelInputLog::TakeKeyNear(std::uint16_t code, bool down,
                                                        std::int64_t aroundUs,
                                                        std::int64_t slackUs) {
    std::lock_guard lock(mutex_);
    for (KernelChange& c : changes_) {
        if (c.taken || c.type != KernelChange::Type::Key || c.code != code ||
            c.value != (down ? 1 : 0))
            continue;
        // With aroundUs 1,000,000 and slackUs 20,000, stamps from 750,000 to 1,020,000 us qualify;
        // the first in reader order is claimed.
        if (c.timeUs < aroundUs - kServerLagUs || c.timeUs > aroundUs + slackUs) continue;
        const KernelDevice* d = Find(c.device);
        // Skips changes of removed devices and of devices that are neither keyboard nor mouse.
        if (d == nullptr || (d->kinds & (kKeyboardDevice | kMouseDevice)) == 0) continue;
        c.taken = true;
        return c.timeUs;
    }
    return std::nullopt;
}

std::optional<std::int64_t> KernelInputLog::TakePadButton(const std::string& path, int buttonIndex,
                                                          bool down, std::int64_t readUs) {
    std::lock_guard lock(mutex_);
    const KernelDevice* d = FindPath(path);
    if (d == nullptr) return std::nullopt;
    // With joystickButtons {BTN_SOUTH, BTN_EAST}, index 1 matches only BTN_EAST; index 5 or -1
    // matches any code outside the key and mouse ranges.
    const bool numbered =
        buttonIndex >= 0 && buttonIndex < static_cast<int>(d->joystickButtons.size());
    const std::uint16_t code = numbered ? d->joystickButtons[buttonIndex] : 0;
    for (KernelChange& c : changes_) {
        if (c.device != d->id || c.taken || c.type != KernelChange::Type::Key ||
            c.value != (down ? 1 : 0) || c.timeUs > readUs)
            continue;
        if (numbered ? c.code != code : IsKeyOrMouseCode(c.code)) continue;
        c.taken = true;
        return c.timeUs;
    }
    return std::nullopt;
}

std::optional<std::int64_t> KernelInputLog::TakePadAxis(const std::string& path,
                                                        std::int64_t readUs) {
    std::lock_guard lock(mutex_);
    const KernelDevice* d = FindPath(path);
    if (d == nullptr) return std::nullopt;
    for (KernelChange& c : changes_) {
        // Any axis code and value will do; the only lower bound is what Forget left.
        if (c.device != d->id || c.taken || c.type != KernelChange::Type::Abs || c.timeUs > readUs)
            continue;
        c.taken = true;
        return c.timeUs;
    }
    return std::nullopt;
}

bool KernelInputLog::LostNear(const std::string& path, std::int64_t readUs) const {
    std::lock_guard lock(mutex_);
    const KernelDevice* d = FindPath(path);
    if (d == nullptr) return false;
    return std::any_of(gaps_.begin(), gaps_.end(), [&](const Gap& g) {
        // A gap of this device counts when it overlaps kKeepUs before readUs up to readUs: at
        // readUs 10,000,000, a gap ending at 7,500,000 counts, one ending at 6,900,000 does not.
        return g.device == d->id && g.fromUs <= readUs && g.toUs >= readUs - kKeepUs;
    });
}

void KernelInputLog::TakeKeysAndButtons(std::vector<KernelChange>& out) {
    std::lock_guard lock(mutex_);
    // Only entries appended here are sorted; the stable sort keeps reader order for equal stamps.
    const std::size_t first = out.size();
    for (KernelChange& c : changes_) {
        if (c.taken || c.type != KernelChange::Type::Key || !IsKeyOrMouseCode(c.code)) continue;
        const KernelDevice* d = Find(c.device);
        if (d == nullptr || (d->kinds & (kKeyboardDevice | kMouseDevice)) == 0) continue;
        c.taken = true;
        out.push_back(c);
    }
    // Two devices are read one after the other: their changes meet here in the kernel's order.
    std::stable_sort(
        out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
        [](const KernelChange& a, const KernelChange& b) { return a.timeUs < b.timeUs; });
}

bool KernelInputLog::WaitForMore(std::int64_t timeoutUs) {
    std::unique_lock lock(mutex_);
    // Only changes added after this call count; the predicate outlasts spurious wakeups, and its
    // result is returned.
    const std::uint64_t seen = added_;
    return more_.wait_for(lock, std::chrono::microseconds(timeoutUs),
                          [&] { return added_ != seen; });
}

}  // namespace bw
