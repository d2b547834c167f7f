#pragma once
// Replacing a file the player may keep elsewhere (bwd.cfg, records.txt): the new text goes to
// a temporary file beside the file, is flushed to the disk and renamed over it, so a failure
// at any step leaves the old file whole. A file that is a symbolic link stays one: the file it
// points to is replaced, in its own folder. An existing file keeps its permissions, and one
// without any write permission is the player's "do not change": it is left as it is.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bw {

// The file a chain of symbolic links ends at (it need not exist yet); path itself when it is
// no link. A relative link is taken from the folder that holds it.
std::filesystem::path FollowLinks(std::filesystem::path path);

struct ReplaceFailure {
    bool readOnly = false;  // the file has no write permission and was not touched
    std::string step;       // what failed, e.g. "rename failed"
    std::string reason;     // strerror of that step
};

// Replaces `file` (or the file it links to) with `text`; a new file gets 0644 less the umask.
// Makes no folder. Returns what failed; the file is then as it was. Temporary files an earlier
// run left beside it are removed first (RemoveLeftTemporaries).
std::optional<ReplaceFailure> ReplaceFileAtomically(const std::filesystem::path& file,
                                                    std::string_view text);

// Removes "<file>.tmp.<pid>" beside `file` (or the file it links to) where no process <pid>
// runs any more: what a run stopped between writing and renaming left. Only regular files of
// exactly that naming, only in that folder; a running copy's are left alone.
void RemoveLeftTemporaries(const std::filesystem::path& file);

}  // namespace bw
