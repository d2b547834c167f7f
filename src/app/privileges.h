#pragma once
// A copy installed setuid or setgid (to let several players share one folder, say) runs with
// the rights of that user or group. The game has no shared file that needs them, and it honours
// the player's environment (trace files, folders), so it gives them up before it reads anything.
#include <optional>
#include <string>

namespace bw {

struct PrivilegeDrop {
    bool held = false;    // the process started with rights beyond the player's
    bool failed = false;  // and could not give them up (the program must end)
    std::string message;  // what to say, once
};

// Makes the real user and group the effective and saved ones, then checks that the rights are
// gone for good.
PrivilegeDrop GiveUpExtraPrivileges();

}  // namespace bw
