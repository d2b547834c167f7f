/*
 * Reads a small file whole into a BoundedRead. A missing file comes back as the default Missing
 * outcome. Anything that cannot be opened, is not a regular file or is over the bound comes back
 * Refused, with a reason for the player. Only a regular file within the bound comes back as Read.
 * WhyNotAPlainFile names what kind of thing an open descriptor is, for messages.
 */
#include "files/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace bw {
namespace {

BoundedRead Refused(std::string reason) {
    return BoundedRead{BoundedRead::Outcome::Refused, {}, std::move(reason)};
}

// size: what fstat says, or nothing when the file grew past the bound while it was read.
BoundedRead TooLarge(std::optional<std::size_t> size, std::size_t maxBytes) {
    // A bound of whole KiB is named that way: 65536 gives "64 KiB", while 1000 gives "1000 bytes".
    const std::string bound = maxBytes % 1024 == 0 ? std::to_string(maxBytes / 1024) + " KiB"
                                                   : std::to_string(maxBytes) + " bytes";
    return Refused((size ? "it is " + std::to_string(*size) + " bytes, larger" : "it is larger") +
                   " than the " + bound + " such a file can be");
}

}  // namespace

std::string WhyNotAPlainFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::string("cannot tell what it is: ") + std::strerror(errno);
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISFIFO(st.st_mode)) return "it is a FIFO, not a plain file";
    if (S_ISSOCK(st.st_mode)) return "it is a socket, not a plain file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a plain file";
    return "it is not a plain file";
}

BoundedRead ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // O_NONBLOCK keeps the open from waiting on a FIFO's other end; the fstat below then refuses
    // the FIFO.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // No such file, or a folder on the way is a file: nothing there to lose.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return Refused(std::string("cannot read it: ") + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refused("it is not a plain file");
    }
    // The size from fstat is checked first, so an oversized file is refused without reading any of
    // it.
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return TooLarge(static_cast<std::size_t>(st.st_size), maxBytes);
    }
    // One byte more than allowed tells a file that grew since fstat.
    BoundedRead out{BoundedRead::Outcome::Read, std::string(maxBytes + 1, '\0'), {}};
    std::size_t got = 0;
    while (got < out.text.size()) {
        const ssize_t n = ::read(fd, out.text.data() + got, out.text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string reason = std::strerror(errno);
            ::close(fd);
            return Refused("cannot read it: " + reason);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A buffer filled to maxBytes + 1 bytes means the file grew past the bound after fstat, so no
    // size can be given.
    if (got > maxBytes) return TooLarge(std::nullopt, maxBytes);
    out.text.resize(got);
    return out;
}

}  // namespace bw
