#pragma once
// Whole-file reads and replacements for the files a person may also edit (bwd.cfg,
// options.ini). A replacement writes a temporary file beside the file, flushes it to the disk
// and renames it over the old one, so a failed or interrupted save leaves the old text whole.
//   - A file that is a symbolic link stays one: the file it points to is replaced, in its own
//     folder (a chain of links is followed to its end, which need not exist yet).
//   - An existing file keeps its permissions; a new one gets 0644 less the umask.
//   - A read-only file (no write bit, or not writable by this process) is not replaced: that
//     is the person's way of saying "do not change it".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bw {

// The whole file as bytes; nullopt when it cannot be opened (missing, unreadable).
std::optional<std::string> ReadFileText(const std::filesystem::path& file);

// Why a replacement did not happen. The old file is then as it was, and no temporary file is
// left behind.
struct ReplaceFailure {
    bool readOnly = false;  // refused: the file is read-only
    std::string why;        // otherwise the step that failed and the system's reason
};

// Replaces file's whole content with text as described above; nullopt on success.
std::optional<ReplaceFailure> ReplaceFileText(const std::filesystem::path& file,
                                              std::string_view text);

}  // namespace bw
