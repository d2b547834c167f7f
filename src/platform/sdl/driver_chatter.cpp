/*
 * Redirects standard error into an in-memory file while one or more DriverChatterHold objects with
 * `on` set are alive. When the last hold ends, the real stream is restored and the held text is
 * read back and sorted: lines starting "brasswood: " go out on the restored stream, and the rest
 * is appended to a buffer. One process-wide mutex guards the hold count, both descriptors and the
 * buffer, so overlapping holds share a single redirection. Said joins the buffer into one line.
 */
#include "platform/sdl/driver_chatter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string_view>

namespace bw {
namespace {

// Only the last 4096 bytes are kept; older text is dropped from the front, possibly mid-line.
constexpr std::size_t kKeep = 4096;

std::mutex mutex;
int holds = 0;
int savedStderr = -1;
int heldFile = -1;
std::string said;

// Sends the game's own lines on, keeps the rest.
void Sort(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end == text.npos ? text.size() : end + 1);
        text.remove_prefix(line.size());
        if (line.starts_with("brasswood: ")) {
            // savedStderr is still open here, because Sort runs before the destructor closes it.
            [[maybe_unused]] const auto written = write(savedStderr, line.data(), line.size());
        } else {
            said += line;
            if (said.size() > kKeep) said.erase(0, said.size() - kKeep);
        }
    }
}

}  // namespace

DriverChatterHold::DriverChatterHold(bool on) : on_(on) {
    if (!on_) return;
    std::lock_guard lock(mutex);
    // Only the first hold redirects; the later ones only count.
    if (holds++ > 0) return;
    std::fflush(stderr);
    heldFile = memfd_create("brasswood-stderr", MFD_CLOEXEC);
    savedStderr = heldFile < 0 ? -1 : dup(STDERR_FILENO);
    if (savedStderr < 0 || dup2(heldFile, STDERR_FILENO) < 0) {
        if (heldFile >= 0) close(heldFile);
        if (savedStderr >= 0) close(savedStderr);
        heldFile = savedStderr = -1;  // nothing held: standard error stays as it was
    }
}

DriverChatterHold::~DriverChatterHold() {
    if (!on_) return;
    std::lock_guard lock(mutex);
    // A first hold that failed left heldFile at -1, so the last one has nothing to restore.
    if (--holds > 0 || heldFile < 0) return;
    std::fflush(stderr);
    // The stream is restored before sorting, so the game's lines reach the real standard error.
    dup2(savedStderr, STDERR_FILENO);
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t got = pread(heldFile, buffer, sizeof buffer, at);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    Sort(text);
    close(heldFile);
    close(savedStderr);
    heldFile = savedStderr = -1;
}

std::string DriverChatterHold::Said() {
    std::lock_guard lock(mutex);
    // One line, for a message: the driver's lines joined.
    std::string line;
    // For example, "a\nb\n" becomes "a; b; ", and the loop below trims that to "a; b".
    for (const char c : said) {
        if (c != '\n')
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += "; ";
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
    return line;
}

}  // namespace bw
