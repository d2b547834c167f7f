#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it (write bits
// given back first, so read-only test folders go too).
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace bw {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw_test_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 path_, std::filesystem::directory_options::none, error))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, error);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Makes the folder (and its parents) below this one and returns its path.
    std::filesystem::path Folder(const std::filesystem::path& relative) const {
        std::filesystem::create_directories(path_ / relative);
        return path_ / relative;
    }
    // Makes a FIFO below this one and returns its path.
    std::filesystem::path Fifo(const std::filesystem::path& relative) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        ::mkfifo((path_ / relative).c_str(), 0644);
        return path_ / relative;
    }
    // Writes a file below this one and returns its path.
    std::filesystem::path File(const std::filesystem::path& relative,
                               const std::string& text = "") const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        std::ofstream(path_ / relative, std::ios::binary) << text;
        return path_ / relative;
    }

private:
    std::filesystem::path path_;
};

// A file's whole text, as bytes ("" for a file that cannot be read).
inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes text as the whole of file.
inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace bw
