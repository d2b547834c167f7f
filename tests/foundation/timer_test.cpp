/*
 * Tests TimerSet's stepping under a VirtualClock. Harness advances the clock and then passes the
 * new tick to Step, so time moves only when a test says so. The cases show that an enabled timer
 * fires at most once per Step however late it is. An interval under 10 ms counts as 10, and is
 * counted from the step that enabled or fired the timer. A timer enabled during a step waits for
 * the next one, and tick differences hold across the 32-bit wrap.
 */
#include "core/timer.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "standins/virtual_clock.h"

namespace bw {
namespace {

// Steps the set once per frame of frameMs and counts the ticks of one timer.
struct Harness {
    VirtualClock clock;
    TimerSet timers;
    // The clock moves before Step, so each step sees the time at the end of its frame.
    void Frame(std::int64_t frameMs) {
        clock.AdvanceMs(frameMs);
        timers.Step(clock.TickMs());
    }
};

TEST(Timers, OneMillisecondTimerFiresOncePerStepHoweverLate) {
    Harness h;
    int ticks = 0;
    h.timers.Add("fast", 1, true, [&] { ++ticks; });
    h.Frame(17);
    h.Frame(500);  // a long stall still gives one tick
    h.Frame(17);
    EXPECT_EQ(ticks, 3);
}

TEST(Timers, IntervalsBelowTenMillisecondsBehaveAsTen) {
    Harness h;
    int ticks = 0;
    h.timers.Add("fast", 1, true, [&] { ++ticks; });
    // The interval restarts at the step that fires, not on a fixed 10 ms grid. Steps at 4, 8, 12
    // fire first at 12, then at 24 and 36: three ticks by 40 ms, where a grid of 10, 20, 30, 40
    // would give four.
    for (int i = 0; i < 10; ++i) h.Frame(4);  // 250 steps per second
    EXPECT_EQ(ticks, 3);                      // at 12, 24 and 36 ms
}

TEST(Timers, LongTimerFiresWhenItsIntervalHasElapsed) {
    Harness h;
    int ticks = 0;
    h.timers.Add("wait", 3500, true, [&] { ++ticks; });
    h.Frame(3499);
    EXPECT_EQ(ticks, 0);
    h.Frame(1);
    EXPECT_EQ(ticks, 1);
    // After firing at 3500 the next tick needs a further 3500 ms, so 3499 is one short.
    h.Frame(3499);
    EXPECT_EQ(ticks, 1);
}

TEST(Timers, EnablingStartsTheIntervalThenAndReEnablingChangesNothing) {
    Harness h;
    int ticks = 0;
    Timer& wait = h.timers.Add("wait", 1000, false, [&] { ++ticks; });
    // The 5000 ms spent disabled do not count; from the enable, the tick falls due at 6000.
    h.Frame(5000);
    wait.Enable();
    h.Frame(999);
    wait.Enable();  // already on: the interval keeps running
    h.Frame(1);
    EXPECT_EQ(ticks, 1);
}

TEST(Timers, DisablingInTheHandlerStopsIt) {
    Harness h;
    int ticks = 0;
    Timer* self = nullptr;
    // self is set as soon as Add returns, before any Step, so the handler never sees nullptr.
    self = &h.timers.Add("once", 1, true, [&] {
        ++ticks;
        self->Disable();
    });
    for (int i = 0; i < 5; ++i) h.Frame(17);
    EXPECT_EQ(ticks, 1);
}

TEST(Timers, ATimerEnabledByAnEarlierHandlerWaitsForTheNextStep) {
    Harness h;
    std::vector<std::string> trace;
    Timer* second = nullptr;
    h.timers.Add("first", 1, true, [&] {
        trace.push_back("first");
        // second's interval starts inside this step and is floored to 10 ms, so it fires 17 ms
        // later, after first, in the order the timers were added.
        second->Enable();
    });
    second = &h.timers.Add("second", 1, false, [&] { trace.push_back("second"); });
    h.Frame(17);
    h.Frame(17);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "first", "second"}));
}

TEST(Timers, TickArithmeticSurvivesTheWrap) {
    VirtualClock clock((std::int64_t{1} << 32) * 1000 - 20'000);  // 20 ms before the wrap
    TimerSet timers;
    // The set starts counting from the clock's tick, near the wrap, rather than from zero.
    timers.SetNow(clock.TickMs());
    int ticks = 0;
    timers.Add("wait", 50, true, [&] { ++ticks; });
    clock.AdvanceMs(30);
    timers.Step(clock.TickMs());
    EXPECT_EQ(ticks, 0);
    // 30 + 20 = 50 ms elapsed across the wrap, so the timer fires exactly here.
    clock.AdvanceMs(20);
    timers.Step(clock.TickMs());
    EXPECT_EQ(ticks, 1);
    // 0xFFFFFFFB is 2^32 − 5, so going forward from it to 5 is 10 ticks modulo 2^32.
    EXPECT_EQ(TickDiff(5, 0xFFFFFFFBu), 10);
}

}  // namespace
}  // namespace bw
