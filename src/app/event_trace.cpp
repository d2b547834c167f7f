/*
 * Writes the opt-in traces. The constructor reads the two environment variables once. Write stamps
 * a line with the monotonic clock, and WriteAt hands it to the echo and writes it to the file.
 * Flush writes the frame log kept in memory, and the destructor calls Flush.
 */
#include "app/event_trace.h"

#include <time.h>

#include <cstdlib>
#include <string>

namespace bw {

std::int64_t MonotonicMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // For example, 12 s and 345 678 901 ns give 12 345 678 µs.
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

EventTrace::EventTrace() {
    if (const char* path = std::getenv("BRASSWOOD_TRACE"); path && *path) {
        // A trace file that fails to open leaves file_ null, so On() then depends on the echo
        // alone.
        file_ = std::fopen(path, "w");
        if (!file_) std::fprintf(stderr, "brasswood: cannot write the trace file %s\n", path);
    }
    if (const char* path = std::getenv("BRASSWOOD_FRAME_LOG"); path && *path) {
        logFrames_ = true;
        // Room for 65 536 times is made up front, so logging during the frame loop does not
        // reallocate until that many frames have been presented.
        frameTimes_.reserve(1 << 16);
    }
}

EventTrace::~EventTrace() {
    Flush();
}

void EventTrace::Write(std::string_view event, std::string_view detail) {
    WriteAt(MonotonicMicroseconds(), event, detail);
}

void EventTrace::WriteAt(std::int64_t timeUs, std::string_view event, std::string_view detail) {
    if (echo_) echo_(event, detail);
    if (!file_) return;
    std::fprintf(file_, "%lld %.*s %.*s\n", static_cast<long long>(timeUs),
                 static_cast<int>(event.size()), event.data(), static_cast<int>(detail.size()),
                 detail.data());
    // Flushing each line keeps what was written even if the process ends without closing the file.
    std::fflush(file_);
}

void EventTrace::Flush() {
    if (file_) std::fflush(file_);
    if (!logFrames_) return;
    // The path is read again from the environment. Main-frame times are written first, then the
    // backbox presents, each marked "backbox".
    if (std::FILE* out = std::fopen(std::getenv("BRASSWOOD_FRAME_LOG"), "w")) {
        for (std::int64_t t : frameTimes_) std::fprintf(out, "%lld\n", static_cast<long long>(t));
        for (std::int64_t t : backboxTimes_)
            std::fprintf(out, "%lld backbox\n", static_cast<long long>(t));
        std::fclose(out);
    }
    frameTimes_.clear();
    backboxTimes_.clear();
}

}  // namespace bw
