#pragma once
// An exclusive lock (flock) on a lock file that is made once and never replaced, so every copy
// of the game that writes the files beside it takes turns. A lock on the data file itself would
// not do: it is lost to the next copy when a rename puts a new file in its place. Locks belong
// to an open file, so two locks on one file conflict within one process too.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace bw {

// How long a writer waits for another copy to finish before it gives up: a save holds the
// lock for milliseconds, so a longer wait means that copy hangs.
inline constexpr std::chrono::milliseconds kFileLockWait{2000};

class FileLock {
public:
    // Opens (making it when missing) and locks `lockFile`, waiting at most `wait`.
    explicit FileLock(const std::filesystem::path& lockFile,
                      std::chrono::milliseconds wait = kFileLockWait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Why the lock is not held ("cannot open <file>: ..."), nullopt when it is.
    const std::optional<std::string>& Failure() const { return failure_; }

private:
    int fd_ = -1;
    std::optional<std::string> failure_;
};

}  // namespace bw
