#include "platform/sdl/x11_event_times.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace bw {
namespace {

// The server's 32-bit millisecond time, unwrapped against the moment the event was read.
TEST(ServerTime, UnwrapsAgainstTheReadTimeAndRejectsWhatCannotBe) {
    constexpr std::int64_t kWrapMs = std::int64_t{1} << 32;
    const struct {
        const char* name;
        std::uint32_t serverMs;
        std::int64_t readUs;
        bool accepted;
        std::int64_t stampUs;
    } rows[] = {
        {"3 ms before the read", 1'000, 1'003'700, true, 1'000'500},
        {"the read's own millisecond: never after the read", 1'003, 1'003'200, true, 1'003'200},
        {"a frame held up 900 ms", 100, 1'000'900, true, 100'500},
        {"2 s before", 1'000, 3'000'900, true, 1'000'500},
        {"2.001 s before", 999, 3'000'900, false, 0},
        {"a millisecond after the read", 1'004, 1'003'999, false, 0},
        {"across the 32-bit wrap", 0xFFFF'FFFEu, (kWrapMs + 2) * 1000 + 10, true,
         (kWrapMs - 2) * 1000 + 500},
        {"after 50 days of uptime", 5, (3 * kWrapMs + 7) * 1000, true,
         (3 * kWrapMs + 5) * 1000 + 500},
    };
    for (const auto& row : rows) {
        std::int64_t stamp = 0;
        EXPECT_EQ(ServerTimeToUs(row.serverMs, row.readUs, stamp, 1000), row.accepted) << row.name;
        if (row.accepted) {
            EXPECT_EQ(stamp, row.stampUs) << row.name;
        }
    }
}

// A server on the kernel's coarse clock is up to a tick behind as well: the middle of the
// two milliseconds the input may lie in.
TEST(ServerTime, ACoarseClockWidensTheSpan) {
    std::int64_t stamp = 0;
    ASSERT_TRUE(ServerTimeToUs(1'000, 1'005'000, stamp, 2000));
    EXPECT_EQ(stamp, 1'001'000);
    EXPECT_GE(ServerTimeSpanUs(), 1000);
    EXPECT_LE(ServerTimeSpanUs(), 2000);
}

// One round trip at start tells a local server (our own clock) from a remote one.
TEST(ServerTime, TheClockCheckAcceptsOnlyAServerOnOurClock) {
    const struct {
        const char* name;
        std::uint32_t serverMs;
        std::int64_t beforeUs, afterUs;
        bool agrees;
    } rows[] = {
        {"inside the round trip", 5'000, 4'999'800, 5'000'400, true},
        {"a millisecond behind (coarse clock)", 4'998, 4'999'800, 5'000'400, true},
        {"a millisecond ahead", 5'001, 4'999'800, 5'000'400, true},
        {"3 ms behind", 4'996, 4'999'800, 5'000'400, false},
        {"3 ms ahead", 5'003, 4'999'800, 5'000'400, false},
        {"another machine's uptime", 123'456'789, 4'999'800, 5'000'400, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ServerClockAgrees(row.serverMs, row.beforeUs, row.afterUs), row.agrees)
            << row.name;
}

}  // namespace
}  // namespace bw
