#pragma once
// Opt-in traces for the end-to-end tests and the measurements; off unless the environment
// names a file. BRASSWOOD_TRACE: one line per match event, "<microseconds> <event> <detail>",
// stamped with the system's monotonic clock (CLOCK_MONOTONIC) so other processes can line it
// up with their own readings; flushed line by line. BRASSWOOD_FRAME_LOG: the time of every
// presented frame, kept in memory and written at exit, one per line; the backbox screen's
// presents as "<microseconds> backbox".
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace bw {

std::int64_t MonotonicMicroseconds();

class EventTrace {
public:
    EventTrace();
    ~EventTrace();
    EventTrace(const EventTrace&) = delete;
    EventTrace& operator=(const EventTrace&) = delete;

    bool On() const { return file_ != nullptr || echo_ != nullptr; }
    // Every line written is also handed here, unstamped (tests that stamp in virtual time).
    using Echo = std::function<void(std::string_view event, std::string_view detail)>;
    void SetEcho(Echo echo) { echo_ = std::move(echo); }
    void Write(std::string_view event, std::string_view detail);
    // The same, stamped with an earlier reading of MonotonicMicroseconds (for what happened on
    // another thread).
    void WriteAt(std::int64_t timeUs, std::string_view event, std::string_view detail);

    // Frame log.
    void FramePresented() {
        if (logFrames_) frameTimes_.push_back(MonotonicMicroseconds());
    }
    void BackboxPresented() {
        if (logFrames_) backboxTimes_.push_back(MonotonicMicroseconds());
    }
    void Flush();  // writes the frame log; call before the process ends

private:
    std::FILE* file_ = nullptr;
    Echo echo_;
    bool logFrames_ = false;
    std::vector<std::int64_t> frameTimes_, backboxTimes_;
};

}  // namespace bw
