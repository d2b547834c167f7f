/*
 * Parses the captions file into a map from sound name to text, and collects a message for a
 * missing or refused file and for each malformed line. The file is read whole under a 64 KiB
 * bound, then split on newlines. Each line is trimmed; blank lines and comments are skipped
 * without a message.
 */
#include "audio/captions_file.h"

#include <string_view>

#include "core/plain_text.h"
#include "core/quoted_text.h"
#include "files/bounded_read.h"

namespace bw {

namespace {

constexpr std::size_t kMaxCaptionsBytes = 64 * 1024;

}  // namespace

CaptionsFile ReadCaptionsFile(const std::filesystem::path& file) {
    CaptionsFile captions;
    const BoundedRead read = ReadBoundedFile(file, kMaxCaptionsBytes);
    if (read.outcome == BoundedRead::Outcome::Missing) {
        captions.messages.push_back(file.string() +
                                    " is missing: the announcer's calls show no captions");
        return captions;
    }
    if (read.outcome == BoundedRead::Outcome::Refused) {
        captions.messages.push_back(file.string() + ": " + read.reason +
                                    "; the announcer's calls show no captions");
        return captions;
    }
    std::string_view text = read.text;
    for (int number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // With no newline left, the whole rest is consumed, so the last line is read even without
        // a trailing newline. Line numbers count every line, blank and comment lines included.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::string_view line = TrimLine(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        const std::string_view name = equals == std::string_view::npos
                                          ? std::string_view{}
                                          : TrimLine(line.substr(0, equals));
        const std::string_view caption = equals == std::string_view::npos
                                             ? std::string_view{}
                                             : TrimLine(line.substr(equals + 1));
        // A line without "=", or with either side empty after trimming, such as "intro.mp3 =" or
        // "= hello", is reported by its number and skipped.
        if (name.empty() || caption.empty()) {
            captions.messages.push_back(file.string() + " line " + std::to_string(number) + ": " +
                                        QuotedText(line, 40) +
                                        " is no \"file = text\" line; skipped");
            continue;
        }
        captions.texts.insert_or_assign(std::string(name), std::string(caption));
    }
    return captions;
}

}  // namespace bw
