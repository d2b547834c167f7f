#pragma once
// Reading a small file whole, with a bound on its size, telling a missing file (nothing to
// lose) from one that exists but cannot be used (never to be written over).
#include <cstddef>
#include <filesystem>
#include <string>

namespace bw {

struct BoundedRead {
    enum class Outcome { Read, Missing, Refused } outcome = Outcome::Missing;
    std::string text;    // the whole file when Read
    std::string reason;  // when Refused: "cannot read it: Permission denied", "it is 10 MB, ..."
};

// Follows links. A file larger than maxBytes, a folder or a device is Refused unread.
BoundedRead ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes);

// For a file opened without blocking (O_NONBLOCK: a FIFO's open would wait for its other end
// for good): empty for a plain file, else what it is ("it is a FIFO, not a plain file"), for a
// message. Only plain files are read or written: a FIFO swallows what is written to it and
// blocks its writer once full.
std::string WhyNotAPlainFile(int fd);

}  // namespace bw
