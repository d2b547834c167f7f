/*
 * Makes folders and runs a save under a lock. SaveUnderLock resolves links, makes the target's
 * folder, and holds the lock file there for the whole read, remake and replace sequence. Each
 * failure becomes Refused or Failed.
 */
#include "files/locked_save.h"

#include "files/file_lock.h"
#include "files/replace_file.h"

namespace bw {

std::optional<std::string> MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty()) return std::nullopt;
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot make the folder " + folder.string() + ": " + error.message();
    return std::nullopt;
}

LockedSave SaveUnderLock(
    const std::filesystem::path& file, const char* lockName,
    const std::function<RemadeText(const std::filesystem::path& target)>& remake) {
    using Outcome = LockedSave::Outcome;
    const auto target = FollowLinks(file);
    if (auto why = MakeFolder(target.parent_path())) return {Outcome::Failed, *why};
    // The lock lives until the function returns, so both the remake and the replacement run while
    // it is held.
    const FileLock lock(target.parent_path() / lockName);
    if (lock.Failure()) return {Outcome::Failed, *lock.Failure()};
    RemadeText remade = remake(target);
    // A LockedSave from remake is passed on as it is, and the file stays untouched.
    if (auto* refused = std::get_if<LockedSave>(&remade)) return *refused;
    if (const auto failure = ReplaceFileAtomically(target, std::get<std::string>(remade))) {
        if (failure->readOnly) return {Outcome::Refused, "it is read-only"};
        return {Outcome::Failed,
                failure->step + " for " + target.string() + ": " + failure->reason};
    }
    return {};
}

}  // namespace bw
