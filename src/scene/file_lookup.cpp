/*
 * Builds a path inside a folder one "/"-separated piece at a time, looking each piece up in the
 * folder reached so far: as written when that exists, else the entry matching it ignoring case.
 */
#include "scene/file_lookup.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace bw {
namespace {

namespace fs = std::filesystem;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Only ASCII A to Z are folded; every other byte must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry of `dir` spelled like `piece`: exactly when there is one, else the first ignoring
// case; `piece` itself when none matches.
std::string MatchPiece(const fs::path& dir, const std::string& piece) {
    std::error_code error;
    // An exact spelling that exists skips the directory listing; empty pieces (from "//" or a
    // trailing slash), "." and ".." pass through untouched.
    if (piece.empty() || piece == "." || piece == ".." || fs::exists(dir / piece, error))
        return piece;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (SameIgnoringCase(entry, piece)) matches.push_back(std::move(entry));
    }
    if (matches.empty()) return piece;
    // The smallest name in byte order, so the choice does not hang on listing order.
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string LookUpFile(const std::string& folder, const std::string& name) {
    fs::path dir(folder);
    std::string path = folder;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::string piece = name.substr(start, slash - start);
        const std::string found = MatchPiece(dir, piece);
        path += found;
        if (slash == std::string::npos) return path;
        path += '/';
        // Later pieces are searched in the folder just matched: "Tex/Wood.PNG" in a folder holding
        // "tex/wood.png" ends in "tex/wood.png".
        dir /= found;
        start = slash + 1;
    }
}

}  // namespace bw
