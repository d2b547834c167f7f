/*
 * Works out which of OpenAL Soft's two period keys the user's own configuration files already set,
 * so that the game's configuration text supplies only the rest. UserConfigFiles lists the
 * candidate paths in reading order from environment lookups and the program folder, which
 * ProgramDir finds through /proc/self/exe. PeriodKeysInFiles reads each path and hands the texts
 * to PeriodKeysIn. PeriodKeysIn folds them in order through ReadConfigText into one map, where a
 * later file overwrites an earlier key. GamePeriodConfig then writes a [general] section holding
 * only the unset keys.
 */
#include "platform/openal/alsoft_user_config.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "core/plain_text.h"

namespace bw {

namespace {

// An all-whitespace text gives an empty string; otherwise last >= first, so the length is at least
// 1. For example, "  ab " gives first 2 and last 3, which yields "ab".
std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(first, last - first + 1));
}

std::string InFolder(std::string folder, const char* name) {
    // A separator is added only when missing, so "/etc/xdg" and "/etc/xdg/" give the same path.
    // Every caller here passes a non-empty folder, as back() requires.
    if (folder.back() != '/') folder += '/';
    return folder + name;
}

// One file's lines into the keys read so far, the way OpenAL Soft parses them: sections in
// brackets ("general" in any case is the top level, as is everything before the first
// section), '#' starts a comment, key = value with optional quotes, keys in any case. A later
// value replaces an earlier one, an empty one included.
void ReadConfigText(std::string_view text, std::map<std::string, std::string>& keys) {
    // Empty means the top level: its keys are stored bare, and other sections' keys are stored as
    // "section/key".
    std::string section;
    std::istringstream lines{std::string(text)};
    std::string raw;
    while (std::getline(lines, raw)) {
        std::string line = Trim(raw);
        if (line.empty()) continue;
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            // With no closing bracket, or an empty "[]", the line is skipped and the previous
            // section stays current.
            if (close == std::string::npos || close == 1) continue;
            const std::string rest = Trim(std::string_view(line).substr(close + 1));
            // Text after the bracket other than a comment, as in "[alsa] x", makes the whole line
            // ignored, and the section does not change.
            if (!rest.empty() && rest[0] != '#') continue;
            section = LowerAscii(line.substr(1, close - 1));
            if (section == "general") section.clear();
            continue;
        }
        // The cut happens before quotes are handled, so a '#' inside quotes also ends the value.
        // For example, period_size = "1#2" leaves "1 with its opening quote, which has no closing
        // quote and is kept as is.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        const std::string key = LowerAscii(Trim(std::string_view(line).substr(0, eq)));
        if (key.empty()) continue;
        std::string value = Trim(std::string_view(line).substr(eq + 1));
        // A matching pair of quotes is stripped, and anything after the closing quote is dropped:
        // 'abc' x gives abc. A value of "" becomes empty, which PeriodKeysIn counts as unset.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'')) {
            const std::size_t end = value.find(value[0], 1);
            value = end == std::string::npos ? value : value.substr(1, end - 1);
        }
        // Assignment replaces any earlier value, so a later line or file wins. Under [alsa],
        // periods is stored as "alsa/periods", which PeriodKeysIn never looks up.
        keys[section.empty() ? key : section + "/" + key] = value;
    }
}

}  // namespace

std::vector<std::string> UserConfigFiles(const std::function<const char*(const char*)>& getEnv,
                                         const std::string& programDir) {
    std::vector<std::string> files = {"/etc/openal/alsoft.conf"};

    const char* dirsEnv = getEnv("XDG_CONFIG_DIRS");
    // An unset or empty XDG_CONFIG_DIRS falls back to /etc/xdg.
    std::string dirs = dirsEnv != nullptr && dirsEnv[0] != '\0' ? dirsEnv : "/etc/xdg";
    // The first listed is the most important, so it is read last.
    std::vector<std::string> listed;
    std::size_t from = 0;
    for (;;) {
        // On the last piece colon is npos, and substr clamps the length to the end of the string.
        // For example, "a::b" yields "a", "" and "b".
        const std::size_t colon = dirs.find(':', from);
        listed.push_back(dirs.substr(from, colon - from));
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        // Empty and relative entries are skipped.
        if (!it->empty() && (*it)[0] == '/') files.push_back(InFolder(*it, "alsoft.conf"));
    }

    const char* home = getEnv("HOME");
    const bool hasHome = home != nullptr && home[0] != '\0';
    if (hasHome) files.push_back(InFolder(home, ".alsoftrc"));
    const char* configHome = getEnv("XDG_CONFIG_HOME");
    // A set XDG_CONFIG_HOME replaces $HOME/.config entirely; the latter is used only when it is
    // unset or empty.
    if (configHome != nullptr && configHome[0] != '\0') {
        files.push_back(InFolder(configHome, "alsoft.conf"));
    } else if (hasHome) {
        files.push_back(InFolder(home, ".config/alsoft.conf"));
    }

    // Listed last, so the file beside the program overrides every other file.
    if (!programDir.empty()) files.push_back(InFolder(programDir, "alsoft.conf"));
    return files;
}

UserPeriodKeys PeriodKeysIn(const std::vector<std::string>& configTexts) {
    std::map<std::string, std::string> keys;
    for (const std::string& text : configTexts) ReadConfigText(text, keys);
    // OpenAL Soft takes an empty value as no value.
    auto isSet = [&](const char* key) {
        const auto found = keys.find(key);
        return found != keys.end() && !found->second.empty();
    };
    // Only top-level keys count; a key set under another section, such as "alsa/period_size", does
    // not.
    return {isSet("period_size"), isSet("periods")};
}

UserPeriodKeys PeriodKeysInFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> texts;
    for (const std::string& path : paths) {
        // A missing or unreadable file reads as no characters, so it still contributes an empty
        // text in its place.
        std::ifstream in(path);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return PeriodKeysIn(texts);
}

std::string GamePeriodConfig(UserPeriodKeys user, int periodFrames, int periods) {
    // An empty result tells the caller that no file is needed.
    if (user.periodSize && user.periods) return {};
    // With periodFrames 256 and the user setting only periods, the result is
    // "[general]\nperiod_size = 256\n".
    std::string text = "[general]\n";
    if (!user.periodSize) text += "period_size = " + std::to_string(periodFrames) + "\n";
    if (!user.periods) text += "periods = " + std::to_string(periods) + "\n";
    return text;
}

std::string ProgramDir() {
    char path[4096];
    // readlink writes no terminator; the returned length alone bounds the path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string exe(path, static_cast<std::size_t>(length));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    // An executable directly under the root, such as "/game", gives "/" rather than an empty
    // folder.
    return slash == 0 ? "/" : exe.substr(0, slash);
}

}  // namespace bw
