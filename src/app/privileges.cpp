#include "app/privileges.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bw {

PrivilegeDrop GiveUpExtraPrivileges() {
    PrivilegeDrop drop;
    uid_t ruid = 0, euid = 0, suid = 0;
    gid_t rgid = 0, egid = 0, sgid = 0;
    if (::getresuid(&ruid, &euid, &suid) != 0 || ::getresgid(&rgid, &egid, &sgid) != 0) {
        drop.failed = true;
        drop.message =
            std::string("cannot read the process's user and group: ") + std::strerror(errno);
        return drop;
    }
    const bool extraGroup = egid != rgid || sgid != rgid;
    const bool extraUser = euid != ruid || suid != ruid;
    if (!extraGroup && !extraUser) return drop;
    drop.held = true;
    // The group first: once the user is given up, the group can no longer be changed.
    const bool given = (!extraGroup || ::setresgid(rgid, rgid, rgid) == 0) &&
                       (!extraUser || ::setresuid(ruid, ruid, ruid) == 0);
    uid_t u[3] = {};
    gid_t g[3] = {};
    const bool checked = given && ::getresuid(&u[0], &u[1], &u[2]) == 0 &&
                         ::getresgid(&g[0], &g[1], &g[2]) == 0 && u[0] == ruid && u[1] == ruid &&
                         u[2] == ruid && g[0] == rgid && g[1] == rgid && g[2] == rgid;
    // Gone for good: taking them back must fail (it would succeed for a process that kept a
    // way back, or for the superuser running the program).
    const bool forGood = checked && (ruid == 0 || ((!extraGroup || ::setegid(egid) != 0) &&
                                                   (!extraUser || ::seteuid(euid) != 0)));
    if (!forGood) {
        drop.failed = true;
        drop.message = std::string("started with the rights of another ") +
                       (extraUser ? "user" : "group") +
                       " (a setuid or setgid install) and cannot give them up (" +
                       std::strerror(errno) + "); it will not run so";
        return drop;
    }
    drop.message = std::string("started with the rights of another ") +
                   (extraUser ? "user" : "group") +
                   " (a setuid or setgid install); they are given up, and the game runs with "
                   "yours alone";
    return drop;
}

}  // namespace bw
