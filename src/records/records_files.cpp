#include "records/records_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace bw {
namespace {

std::optional<std::string> MakeFolder(const std::filesystem::path& file) {
    std::error_code error;
    const auto folder = file.parent_path();
    if (folder.empty()) return std::nullopt;
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot make the folder " + folder.string() + ": " + error.message();
    return std::nullopt;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ParsedFastestDraws LoadFastestDraws(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        ParsedFastestDraws out;
        out.skipped.push_back("cannot read the file: " + std::string(std::strerror(errno)));
        return out;
    }
    return ParseFastestDraws(text.str());
}

std::optional<std::string> SaveFastestDraws(const std::filesystem::path& file,
                                            const FastestDraws& table) {
    if (auto why = MakeFolder(file)) return why;
    const auto temporary =
        file.parent_path() / (file.filename().string() + ".tmp." + std::to_string(::getpid()));
    const auto fail = [&](const char* what) -> std::optional<std::string> {
        const std::string reason = std::strerror(errno);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return std::string(what) + " " + temporary.string() + ": " + reason;
    };
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    if (!WriteAll(fd, FormatFastestDraws(table))) {
        ::close(fd);
        return fail("cannot write");
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush");
    }
    if (::close(fd) != 0) return fail("cannot close");
    if (::rename(temporary.c_str(), file.c_str()) != 0) return fail("cannot rename");
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

std::string FormatHistoryLine(const DrawResult& draw, const std::string& localTime) {
    char line[160];
    std::snprintf(line, sizeof line, "%s,%d,%d,%.1f,%.2f,%s", localTime.c_str(), draw.player,
                  draw.round, draw.drawMs, static_cast<double>(draw.reading),
                  std::string(DrawRankName(draw.rank)).c_str());
    return line;
}

std::optional<std::string> AppendHistoryLine(const std::filesystem::path& file,
                                             const std::string& line) {
    if (auto why = MakeFolder(file)) return why;
    std::FILE* out = std::fopen(file.c_str(), "a");
    if (out == nullptr) return "cannot open " + file.string() + ": " + std::strerror(errno);
    std::string text;
    std::fseek(out, 0, SEEK_END);
    if (std::ftell(out) == 0) text = std::string(kHistoryHeader) + "\n";
    text += line + "\n";
    const bool ok = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
    const std::string reason = std::strerror(errno);
    const bool closed = std::fclose(out) == 0;
    if (!ok || !closed) return "cannot write " + file.string() + ": " + reason;
    return std::nullopt;
}

}  // namespace bw
