// SIGTERM and SIGINT: while the game starts they end the process at once; once it runs they
// are the session's quit event.
#include "app/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace bw {
namespace {

// The watching thread answers a signal at once; up to 5 s for a busy machine.
bool WaitFor(const std::atomic<int>& count, int wanted) {
    for (int i = 0; i < 5000 && count < wanted; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a poll's pause
    return count == wanted;
}

TEST(QuitSignals, EndAtOnceWhileStartingThenBecomeTheQuitEvent) {
    BlockQuitSignals();
    std::atomic<int> ended{0}, posted{0};
    WatchQuitSignals([&] { ++ended; }, [&] { ++posted; });
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    EXPECT_TRUE(WaitFor(ended, 1)) << "SIGTERM while starting ends the process";
    ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
    EXPECT_TRUE(WaitFor(ended, 2)) << "so does SIGINT";
    EXPECT_EQ(posted, 0);

    QuitSignalsBecomeEvents();
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    EXPECT_TRUE(WaitFor(posted, 1)) << "once running, the quit event";
    EXPECT_EQ(ended, 2);
}

}  // namespace
}  // namespace bw
