#pragma once
// Saving a file that several copies of the game share (the table of fastest draws, the
// bookkeeping): under an exclusive lock on a lock file beside it, the file is read again, its
// new text made from what it holds now, and replaced whole (replace_file.h). So no copy's save
// is lost to another's.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace bw {

// The folder made with its parents; why not, when it could not be. An empty path is no folder.
std::optional<std::string> MakeFolder(const std::filesystem::path& folder);

struct LockedSave {
    enum class Outcome { Saved, Refused, Failed } outcome = Outcome::Saved;
    std::string why;  // Refused: why the file is left as it is; Failed: what failed
};

// The new text, or why there is none (the file as it is now cannot be used: Refused).
using RemadeText = std::variant<std::string, LockedSave>;

// Follows a link to the file, makes its folder, takes the lock `lockName` in that folder (a
// file made once and never replaced), hands the file's path to `remake` (which reads it again
// and makes its new text) and replaces the file with the text. `remake` is not called when the
// lock cannot be had (Failed). A read-only file is Refused and left as it was.
LockedSave SaveUnderLock(
    const std::filesystem::path& file, const char* lockName,
    const std::function<RemadeText(const std::filesystem::path& target)>& remake);

}  // namespace bw
