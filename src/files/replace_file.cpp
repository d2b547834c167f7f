#include "files/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace bw {
namespace {

// The process a temporary file's name ends in is gone (or is this one, which is about to write
// its own again): nothing will rename that file any more.
bool LeftBehind(std::string_view pidText) {
    // Only 1 to 9 digits count as a pid, which keeps stol in range; a name such as "x.tmp.12ab" is
    // never removed.
    if (pidText.empty() || pidText.size() > 9 ||
        !std::all_of(pidText.begin(), pidText.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(pidText)));
    if (pid <= 0) return false;
    // kill with signal 0 only probes for the process. ESRCH means it is gone, while EPERM (another
    // user's process) keeps the file.
    return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

}  // namespace

void RemoveLeftTemporaries(const std::filesystem::path& file) {
    const auto target = FollowLinks(file);
    const std::string prefix = target.filename().string() + ".tmp.";
    const auto folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || !LeftBehind(std::string_view(name).substr(prefix.size())))
            continue;
        std::error_code ignored;
        // symlink_status does not follow links, so a link or folder with a matching name is left
        // alone.
        if (it->symlink_status(ignored).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(it->path(), ignored);
    }
}

std::filesystem::path FollowLinks(std::filesystem::path path) {
    // At most 40 hops, so a link loop ends at the last path reached instead of spinning.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) break;
        const auto next = std::filesystem::read_symlink(path, error);
        if (error) break;
        // Example: "/home/p/bwd.cfg" linking to "conf/bwd.cfg" becomes "/home/p/conf/bwd.cfg".
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

std::optional<ReplaceFailure> ReplaceFileAtomically(const std::filesystem::path& file,
                                                    std::string_view text) {
    const auto target = FollowLinks(file);
    const auto folder = target.parent_path();
    const auto temporary =
        folder / (target.filename().string() + ".tmp." + std::to_string(::getpid()));
    RemoveLeftTemporaries(target);
    const auto fail = [&](const char* step) -> std::optional<ReplaceFailure> {
        const std::string reason = std::strerror(errno);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return ReplaceFailure{false, step, reason};
    };

    mode_t mode = 0;
    bool keepMode = false;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        // Both the mode bits and this user's access are checked, and a read-only file is reported
        // before any temporary exists.
        if ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
            return ReplaceFailure{true, "the file is read-only", std::strerror(EACCES)};
        mode = existing.st_mode & 07777;
        keepMode = true;
    }

    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, keepMode ? 0600 : 0644);
    if (fd < 0) return fail("cannot create a file in that folder");
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail("write failed");
        }
        written += static_cast<std::size_t>(n);
    }
    if (keepMode && ::fchmod(fd, mode) != 0) {
        ::close(fd);
        return fail("cannot set the file's permissions");
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("flush failed");
    }
    if (::close(fd) != 0) return fail("close failed");
    // Up to here, any failure removes the temporary and leaves the target as it was.
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("rename failed");
    // The rename itself reaches the disk with the folder.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

}  // namespace bw
