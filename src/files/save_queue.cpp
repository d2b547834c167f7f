/*
 * Runs saves in two ways. SavesInPlace writes each save and runs its outcome at once, while
 * SaveWriter queues saves for one thread. That thread writes the front save with the mutex
 * released, then pops it and queues its outcome for TakeFinished. Drain uses the done counter to
 * time each write; when one overruns, it marks the shared state abandoned so that both the thread
 * and the destructor let go.
 */
#include "files/save_queue.h"

#include <algorithm>

namespace bw {

void SavesInPlace::Post(Save save) {
    if (SaveOutcome outcome = save.write()) outcome();
}

// state_ is declared before thread_, so it exists when the thread takes its own copy; that copy
// keeps State alive after a detach.
SaveWriter::SaveWriter() : thread_([state = state_] { Run(state); }) {}

SaveWriter::~SaveWriter() {
    bool abandoned = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        abandoned = state_->abandoned;
    }
    state_->changed.notify_all();
    if (abandoned)
        thread_.detach();
    else
        thread_.join();
}

void SaveWriter::Post(Save save) {
    {
        std::lock_guard lock(state_->mutex);
        state_->queued.push_back(std::move(save));
    }
    state_->changed.notify_all();
}

void SaveWriter::Run(const std::shared_ptr<State>& state) {
    State& s = *state;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.changed.wait(lock, [&] { return s.abandoned || !s.queued.empty() || s.stopping; });
        // When stopping with an empty queue the thread ends. With saves still queued it writes
        // them first, which is what the destructor's join waits for.
        if (s.abandoned || s.queued.empty()) return;
        s.writing = true;
        s.writingSince = std::chrono::steady_clock::now();
        s.changed.notify_all();
        // The save stays at the front of queued while it is written, so Drain can still name it if
        // it is given up.
        const std::function<SaveOutcome()> write = s.queued.front().write;
        lock.unlock();
        SaveOutcome outcome = write();
        lock.lock();
        if (s.abandoned) return;  // the game was told this save is lost
        s.queued.pop_front();
        s.writing = false;
        ++s.done;
        if (outcome) s.finished.push_back(std::move(outcome));
        s.changed.notify_all();
    }
}

void SaveWriter::TakeFinished() {
    std::deque<SaveOutcome> finished;
    {
        std::lock_guard lock(state_->mutex);
        finished.swap(state_->finished);
    }
    for (const SaveOutcome& outcome : finished) outcome();
}

std::vector<std::string> SaveWriter::Drain(std::chrono::milliseconds each) {
    State& s = *state_;
    std::vector<std::string> givenUp;
    std::unique_lock lock(s.mutex);
    const auto began = std::chrono::steady_clock::now();
    while (!s.queued.empty() && !s.abandoned) {
        const std::uint64_t doneBefore = s.done;
        if (!s.writing) {  // about to begin: its time counts from then
            // A save that has not begun gets no deadline yet: Drain waits until the thread marks
            // it writing or it is done.
            s.changed.wait(lock, [&] { return s.writing || s.done != doneBefore; });
            continue;
        }
        // Example: with each at 2000 ms, a write that began before Drain gets until began + 2000
        // ms, and a later one gets writingSince + 2000 ms.
        const auto deadline = std::max(s.writingSince, began) + each;
        if (s.changed.wait_until(lock, deadline, [&] { return s.done != doneBefore; })) continue;
        s.abandoned = true;
        const long seconds = std::chrono::duration_cast<std::chrono::seconds>(each).count();
        // An each of 2000 ms reads "2 s"; one of 500 ms reads "500 ms".
        const std::string after =
            seconds > 0 ? std::to_string(seconds) + " s" : std::to_string(each.count()) + " ms";
        for (const Save& save : s.queued)
            givenUp.push_back(save.file + ": " + save.what +
                              " not saved and lost (the disk did not answer within " + after +
                              " at exit)");
    }
    lock.unlock();
    TakeFinished();
    return givenUp;
}

}  // namespace bw
