/*
 * Asks SDL for the executable's folder and falls back to the parent of /proc/self/exe. Trailing
 * slashes are stripped, except from a lone "/"; a failed fallback gives an empty path.
 */
#include "platform/sdl/program_folder.h"

#include <SDL.h>

namespace bw {

std::filesystem::path ProgramFolder() {
    std::filesystem::path folder;
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        SDL_free(base);
    } else {
        std::error_code ec;
        folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    }
    auto text = folder.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace bw
