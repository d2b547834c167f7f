#pragma once
// Saves away from the frame. The game's files (the table of fastest draws, the draw history,
// the bookkeeping, options.ini) are written by one writer thread, in the order the saves were
// asked for, so that a frame never waits on a disk, a lock or a flush. A save has two steps:
// its writing, run on the writer, and what the game then does with the outcome (a message, the
// table as merged with another copy's), handed back and run on the frame thread by
// TakeFinished. The writing step touches only what it was handed (values, or state that only
// saves touch); the outcome step may touch the game.
//
// At exit Drain waits for every save, each for a bounded time, and names those it could not
// wait for: the game ends then rather than hang on a disk that does not answer.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bw {

// What the frame thread does with a save's outcome (may be empty).
using SaveOutcome = std::function<void()>;

struct Save {
    std::string file;  // named, with `what`, when the save is given up at exit
    std::string what;  // what would be lost ("a draw's row", "1 coin")
    std::function<SaveOutcome()> write;
};

inline constexpr std::chrono::milliseconds kExitWaitPerSave{2000};

class SaveQueue {
public:
    virtual ~SaveQueue() = default;
    virtual void Post(Save save) = 0;
    // On the frame thread: the outcomes of the saves written since, in their order.
    virtual void TakeFinished() = 0;
    // At exit, on the frame thread: waits for every save posted, giving each at most `each`
    // from when it began (or from now, for the one being written), and runs their outcomes.
    // Returns a line for each save given up ("<file>: <what> not saved: ...").
    virtual std::vector<std::string> Drain(std::chrono::milliseconds each = kExitWaitPerSave) = 0;
};

// Writes each save at once, on the caller's thread: the tests that play in virtual time, and
// the settings dialog (no frame runs while it saves).
class SavesInPlace final : public SaveQueue {
public:
    void Post(Save save) override;
    void TakeFinished() override {}
    std::vector<std::string> Drain(std::chrono::milliseconds = kExitWaitPerSave) override {
        return {};
    }
};

// One writer thread for the whole game. Signals stay blocked in it (it is started after
// main blocked them).
class SaveWriter final : public SaveQueue {
public:
    SaveWriter();
    // Waits for the saves still queued, unless Drain gave some up (the thread is left to the
    // disk then, and the process ends without it).
    ~SaveWriter() override;
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void Post(Save save) override;
    void TakeFinished() override;
    std::vector<std::string> Drain(std::chrono::milliseconds each = kExitWaitPerSave) override;

private:
    // Shared with the thread, which outlives the writer when Drain gave it up to the disk.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Save> queued;
        std::deque<SaveOutcome> finished;
        bool writing = false;    // the front of queued is being written
        std::uint64_t done = 0;  // saves written so far
        std::chrono::steady_clock::time_point writingSince;
        bool stopping = false, abandoned = false;
    };
    static void Run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread thread_;
};

}  // namespace bw
