/*
 * Routes SIGTERM and SIGINT to one detached watcher thread that waits for them with sigwait. A
 * shared atomic flag, set once by QuitSignalsBecomeEvents, decides whether each signal ends the
 * process or posts the quit event. Blocking them first keeps them pending for sigwait instead of
 * being delivered to some other thread.
 */
#include "app/quit_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace bw {
namespace {

std::atomic<bool> toEvents{false};

sigset_t QuitSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

void BlockQuitSignals() {
    const sigset_t set = QuitSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void WatchQuitSignals(std::function<void()> endAtOnce, std::function<void()> postQuit) {
    std::thread([endAtOnce = std::move(endAtOnce), postQuit = std::move(postQuit)] {
        const sigset_t set = QuitSignals();
        for (;;) {
            int signal = 0;
            // A failed wait takes no signal, so the loop just waits again.
            if (sigwait(&set, &signal) != 0) continue;
            if (toEvents) {
                postQuit();
            } else {
                endAtOnce();
            }
        }
    }).detach();
}

void QuitSignalsBecomeEvents() {
    toEvents = true;
}

}  // namespace bw
