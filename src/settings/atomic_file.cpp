/*
 * Reads whole files and replaces them by writing a temporary file beside the target, syncing it,
 * renaming it over the target and then syncing the folder. Links are followed first, so the rename
 * replaces the file a link points to and the link stays. Every failure after the permission check
 * goes through one lambda that removes the temporary file.
 */
#include "settings/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace bw {
namespace {

// The file a chain of symbolic links ends at (it need not exist yet); path itself when it is
// no link. A relative link is taken from the folder that holds it.
std::filesystem::path FollowLinks(std::filesystem::path path) {
    // A limit of 40 hops ends a loop of links; an error while testing or reading a link stops at
    // the path reached so far.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) break;
        const auto next = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

bool WriteAll(int fd, std::string_view text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            // A write interrupted by a signal is retried, and a short write loops for the rest of
            // the text.
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<ReplaceFailure> ReplaceFileText(const std::filesystem::path& file,
                                              std::string_view text) {
    const auto target = FollowLinks(file);
    const auto folder = target.parent_path();
    // The process id in the name keeps two running copies from writing the same temporary file.
    const auto temporary =
        folder / (target.filename().string() + ".tmp." + std::to_string(getpid()));
    const auto fail = [&](const char* what) -> std::optional<ReplaceFailure> {
        // errno is read before remove runs, since remove could change it.
        const std::string reason = std::strerror(errno);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return ReplaceFailure{.why = std::string(what) + ": " + reason};
    };

    mode_t mode = 0;
    bool keepMode = false;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        // A file with no write bit, or one that access refuses for writing, is refused before any
        // temporary file exists.
        if ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
            return ReplaceFailure{.readOnly = true};
        mode = existing.st_mode & 07777;
        keepMode = true;
    }

    // When replacing a file, the temporary file starts at 0600 until fchmod copies the old mode,
    // so it is not open to others meanwhile; a new file gets 0644 less the umask.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, keepMode ? 0600 : 0644);
    if (fd < 0) return fail("cannot create a file in that folder");
    if (!WriteAll(fd, text)) {
        ::close(fd);
        return fail("write failed");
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
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("rename failed");
    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is passed over, and the folder sync's result is not checked,
    // because the rename has already succeeded.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

}  // namespace bw
