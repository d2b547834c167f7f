#pragma once
// The announcer's calls as text: "sound fx/captions.txt", made by tools/make_sounds.py from the
// lines it speaks. One `file = text` line per call, the file named below "sound fx" with "/"
// ("intro.mp3", "fast/fast1.mp3"); blank lines and lines starting with "#" are skipped. A rank
// call holds the words after the rank's (the game shows the rank itself).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bw {

inline constexpr const char* kCaptionsFileName = "captions.txt";

struct CaptionsFile {
    std::map<std::string, std::string, std::less<>> texts;  // file below "sound fx" -> text
    // One line each for the player: the file missing or unreadable, each line skipped.
    std::vector<std::string> messages;
};

// Reads the file whole (at most 64 KiB). A line that does not read is skipped and named; a
// file named twice keeps its last text.
CaptionsFile ReadCaptionsFile(const std::filesystem::path& file);

}  // namespace bw
