#pragma once
// What the user's own OpenAL Soft configuration files say about the mixing period, so the
// game's short period fills in only what they leave unset. OpenAL Soft reads the file named by
// ALSOFT_CONF last, after every file below: a key the game puts there overrides the user's.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// Which of the [general] period keys the user's configuration sets (to a non-empty value).
struct UserPeriodKeys {
    bool periodSize = false;
    bool periods = false;
};

// The files OpenAL Soft reads before ALSOFT_CONF, in its order (later ones win): the system
// file, the XDG config dirs (least important first), ~/.alsoftrc, the XDG config home, and
// alsoft.conf beside the program. getEnv returns null for an unset variable.
std::vector<std::string> UserConfigFiles(const std::function<const char*(const char*)>& getEnv,
                                         const std::string& programDir);

// The period keys that remain set after reading the texts in order, as OpenAL Soft reads them.
UserPeriodKeys PeriodKeysIn(const std::vector<std::string>& configTexts);

// The same for files; missing or unreadable ones count as empty.
UserPeriodKeys PeriodKeysInFiles(const std::vector<std::string>& paths);

// The game's configuration: the keys the user leaves unset, under [general]; empty when the
// user sets both.
std::string GamePeriodConfig(UserPeriodKeys user, int periodFrames, int periods);

// The folder of the running program, empty when it cannot be found.
std::string ProgramDir();

}  // namespace bw
