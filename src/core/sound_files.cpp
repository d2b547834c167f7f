/*
 * Joins sound paths with '/', so programFolder must come without a trailing separator or the path
 * gets a doubled one.
 */
#include "core/sound_files.h"

namespace bw {

std::string SoundFxPath(std::string_view programFolder, std::string_view file) {
    std::string path(programFolder);
    path += '/';
    path += kSoundFxFolder;
    path += '/';
    path += file;
    return path;
}

std::string MusicPath(std::string_view programFolder) {
    std::string path(programFolder);
    path += "/music/background.mp3";
    return path;
}

}  // namespace bw
