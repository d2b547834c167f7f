#include "records/records_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "files/bounded_read.h"
#include "files/file_lock.h"
#include "files/locked_save.h"
#include "files/replace_file.h"

namespace bw {
namespace {

// Closes fd on every way out.
struct OpenFile {
    int fd = -1;
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

// The history's text with the cue column added: the new header, and each row given an empty
// cue (a last row cut off by a crash too, ended with its newline).
std::string WithCueColumn(std::string_view text) {
    std::string out = std::string(kHistoryHeader) + "\n";
    const std::size_t eol = text.find('\n');
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.empty()) continue;
        out.append(row);
        out += ",\n";
    }
    return out;
}

// Under the lock: a history begun before the cue column gets it, in one atomic replace, so the
// file stays one CSV; `replaced` tells whether it was. Returns what failed.
std::optional<std::string> AddCueColumn(const std::filesystem::path& target, int fd,
                                        std::uint64_t maxBytes, bool& replaced) {
    const std::string_view old = kHistoryHeaderWithoutCue;
    std::string head(old.size() + 2, '\0');
    const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
    if (n < static_cast<ssize_t>(old.size())) return std::nullopt;
    head.resize(static_cast<std::size_t>(n));
    if (head.compare(0, old.size(), old) != 0) return std::nullopt;
    const std::string_view rest = std::string_view(head).substr(old.size());
    if (!rest.empty() && rest[0] != '\n' && rest.substr(0, 2) != "\r\n") return std::nullopt;

    // The rows to carry over are at most the roll-over size, plus what an older game let by.
    const BoundedRead read = ReadBoundedFile(target, maxBytes + maxBytes / 2);
    if (read.outcome != BoundedRead::Outcome::Read)
        return "cannot add the cue column to " + target.string() + ": " + read.reason;
    if (const auto failure = ReplaceFileAtomically(target, WithCueColumn(read.text)))
        return "cannot add the cue column to " + target.string() + ": " + failure->step + ": " +
               failure->reason;
    replaced = true;
    return std::nullopt;
}

}  // namespace

std::filesystem::path RecordsLockFor(const std::filesystem::path& file) {
    return FollowLinks(file).parent_path() / kRecordsLockName;
}

TableFile LoadFastestDraws(const std::filesystem::path& file) {
    BoundedRead read = ReadBoundedFile(file, kRecordsFileMaxBytes);
    TableFile out;
    if (read.outcome == BoundedRead::Outcome::Refused)
        out.refused = std::move(read.reason);
    else if (read.outcome == BoundedRead::Outcome::Read)
        out.parsed = ParseFastestDraws(read.text);
    return out;
}

TableSave SaveMergedFastestDraws(const std::filesystem::path& file,
                                 const std::function<void(FastestDraws&)>& merge) {
    return SaveUnderLock(file, kRecordsLockName,
                         [&](const std::filesystem::path& target) -> RemadeText {
                             TableFile now = LoadFastestDraws(target);
                             if (now.refused)
                                 return LockedSave{LockedSave::Outcome::Refused, *now.refused};
                             merge(now.parsed.table);
                             return FormatFastestDraws(now.parsed.table);
                         });
}

std::string FormatHistoryLine(const DrawResult& draw, const std::string& localTime) {
    char line[160];
    std::snprintf(line, sizeof line, "%s,%d,%d,%.1f,%.2f,%s,%s", localTime.c_str(), draw.player,
                  draw.round, draw.drawMs, static_cast<double>(draw.reading),
                  std::string(DrawRankName(draw.rank)).c_str(),
                  std::string(DrawCueName(draw.cue)).c_str());
    return line;
}

std::filesystem::path RolledHistoryFile(const std::filesystem::path& file) {
    return file.parent_path() / (file.stem().string() + ".1" + file.extension().string());
}

std::optional<std::string> AppendHistoryRows(const std::filesystem::path& file,
                                             const std::string& rows, const HistoryWriting& how) {
    const auto target = FollowLinks(file);
    if (auto why = MakeFolder(target.parent_path())) return why;
    const FileLock lock(target.parent_path() / kRecordsLockName);
    if (lock.Failure()) return *lock.Failure();
    const auto failed = [](const std::string& what) { return what + ": " + std::strerror(errno); };
    // Without blocking, and plain files only: a FIFO would swallow the rows and, once full,
    // hold this writer (and the lock) for good.
    constexpr int kFlags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    OpenFile out{::open(target.c_str(), kFlags, 0644)};
    if (out.fd < 0) return failed("cannot open " + target.string());
    if (const std::string why = WhyNotAPlainFile(out.fd); !why.empty())
        return "cannot write " + target.string() + ": " + why;
    struct stat st {};
    if (::fstat(out.fd, &st) != 0) return failed("cannot read the size of " + target.string());
    off_t size = st.st_size;
    bool replaced = false;
    if (size > 0) {
        if (auto why = AddCueColumn(target, out.fd, how.rollOverBytes, replaced)) return why;
    }
    if (replaced) {  // append to the new file
        ::close(out.fd);
        out.fd = ::open(target.c_str(), kFlags, 0644);
        if (out.fd < 0) return failed("cannot open " + target.string());
        if (::fstat(out.fd, &st) != 0) return failed("cannot read the size of " + target.string());
        size = st.st_size;
    }

    const std::string newRows = rows + "\n";
    if (size > 0 && static_cast<std::uint64_t>(size) + newRows.size() > how.rollOverBytes) {
        const auto rolled = RolledHistoryFile(target);
        if (::rename(target.c_str(), rolled.c_str()) != 0)
            return failed("cannot rename " + target.string() + " to " + rolled.string());
        ::close(out.fd);
        out.fd = ::open(target.c_str(), kFlags, 0644);
        if (out.fd < 0) return failed("cannot begin a new " + target.string());
        ::fchmod(out.fd, st.st_mode & 07777);  // as the old file was
        size = 0;
    }

    std::string text;
    if (size == 0) {
        text = std::string(kHistoryHeader) + "\n";
    } else {
        char last = '\n';
        if (::pread(out.fd, &last, 1, size - 1) == 1 && last != '\n') text = "\n";
    }
    text += newRows;

    ssize_t n = 0;
    do {
        n = how.write ? how.write(out.fd, text.data(), text.size())
                      : ::write(out.fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(text.size())) return std::nullopt;

    std::string reason = n < 0 ? std::strerror(errno)
                               : "only " + std::to_string(n) + " of " +
                                     std::to_string(text.size()) + " bytes written";
    // Whatever part of the row got in is cut off again, so the file ends with a whole row.
    if (::fstat(out.fd, &st) == 0 && st.st_size > size && ::ftruncate(out.fd, size) != 0)
        reason += "; cannot cut off the part written: " + std::string(std::strerror(errno));
    return "cannot write " + target.string() + " (" + reason + ")";
}

}  // namespace bw
