#pragma once
// SIGTERM and SIGINT (a session ending, Ctrl+C) for the whole process, taken by one watcher
// thread. While the game starts nothing needs keeping and a scene's worker may still hold the
// device: a signal ends the process at once, without waiting for anything. Once the game (or
// the settings dialog) runs, a signal becomes the session's quit event, which ends it as the
// exit key does (the records kept).
#include <functional>

namespace bw {

// Blocks the signals in this thread and in every thread started from it later, so that only
// the watcher takes them. Call first in main, before any thread exists.
void BlockQuitSignals();

// Starts the watcher. endAtOnce ends the process; postQuit puts the quit event on the event
// queue (it may be called from the watcher's thread).
void WatchQuitSignals(std::function<void()> endAtOnce, std::function<void()> postQuit);

// From now on a signal posts the quit event instead of ending the process at once.
void QuitSignalsBecomeEvents();

}  // namespace bw
