#include "files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace bw {

FileLock::FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait) {
    // Read access is all flock needs, so a lock file made by another user still serves.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0 && errno == EACCES) fd_ = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        failure_ = "cannot open the lock file " + lockFile.string() + ": " + std::strerror(errno);
        return;
    }
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUp) {
            failure_ = error == EWOULDBLOCK
                           ? "another copy of the game holds " + lockFile.string() + " too long"
                           : "cannot lock " + lockFile.string() + ": " + std::strerror(error);
            ::close(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets the lock go
}

}  // namespace bw
