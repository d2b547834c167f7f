/*
 * Reads and writes the 20-line settings file. ScanFile takes the file from disk, keeping only the
 * start of each long line and turning every line end into LF. ReadSettingsFromMemory then walks
 * the lines in order through one shared LineBuffer, so a missing line reuses the previous text.
 * For each setting it records the text, whether it converted, and the length of any long line. On
 * save, ParseResolution checks the typed resolution, FormatSettingsFile builds the text, and
 * ReplaceFileAtomically writes it; only after that is the resolution stored into the settings.
 */
#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/plain_text.h"
#include "files/bounded_read.h"
#include "files/replace_file.h"

namespace bw {
namespace {

// Tied to the header's kSettingsLineCount by the static_assert at the end of
// ReadSettingsFromMemory.
constexpr int kLineCount = 20;

}  // namespace

std::optional<double> ParseSettingsNumber(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    // Only one sign is taken here, since std::from_chars accepts a leading '-' but not '+'; for
    // "--5" the remaining "-5" then fails the next check.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Requiring a digit or '.' first keeps out "inf", "nan" and a second sign, which from_chars
    // would otherwise handle.
    if (text.empty() ||
        !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12abc" fails because parsing stops before the end; "1e999" fails with an out-of-range
    // error.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

namespace {

// The line buffer shared by all fields: a failed read keeps the previous text; the untouched
// start value converts to zero without failing, any other text must convert.
struct LineBuffer {
    std::string text;
    bool pristine = true;

    // Before any line has been read (an empty or missing file), every setting converts to 0 and
    // counts as used.
    std::optional<double> Number() const {
        if (pristine) return 0.0;
        return ParseSettingsNumber(text);
    }
    std::optional<float> Float() const {
        auto n = Number();
        // A value beyond float range is refused rather than becoming infinity; for example, 1e39
        // is refused.
        if (!n || std::fabs(*n) > std::numeric_limits<float>::max()) return std::nullopt;
        return static_cast<float>(*n);
    }
    std::optional<std::int16_t> Int16() const {
        auto n = Number();
        if (!n) return std::nullopt;
        // "1.5" gives 2, "2.5" gives 2, and "32767.6" rounds to 32768, which is refused.
        const double rounded = std::nearbyint(*n);  // ties to even
        if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
        return static_cast<std::int16_t>(rounded);
    }
    std::optional<bool> Bool() const {
        // Any number counts, and every non-zero one is true ("0.5" is true); otherwise only the
        // words true and false, in any ASCII case, are accepted.
        if (auto n = Number()) return *n != 0.0;
        const std::string word = LowerAscii(TrimBlanks(text));
        if (word == "true") return true;
        if (word == "false") return false;
        return std::nullopt;
    }
};

// Lines end with CR LF, LF or CR; a last line without an end still counts.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF counts as a single end, so "a\r\r\nb" gives "a", "" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // "a\n" gives one line, and "" gives none.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string FormatNumber(double value) {
    // A non-negative value gets a space where the sign would go, and each line ends " \r\n": 640
    // gives " 640 \r\n" and -1 gives "-1 \r\n".
    std::string out = value < 0 ? "-" : " ";
    const double magnitude = std::fabs(value);
    char digits[64];
    std::to_chars_result r;
    // Whole values below 1e15 are written as integers; any other value is written as shortest
    // float text, for example " 0.5 \r\n".
    if (magnitude == std::floor(magnitude) && magnitude < 1e15)
        r = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(magnitude));
    else
        r = std::to_chars(digits, digits + sizeof digits, static_cast<float>(magnitude));
    out.append(digits, r.ptr);
    out += " \r\n";
    return out;
}

// The file's lines as the reader takes them: each line's first kMostSettingsLineBytes bytes
// ended by "\n", up to the 21st line or kMostSettingsFileBytes; with the full length of the
// longer lines among the first 20.
struct ScannedFile {
    std::string text;
    std::array<std::uint64_t, kSettingsLineCount> longLineBytes{};
    bool cutShort = false;
};

// The file scanned, or nullopt with the reason in `why`.
std::optional<ScannedFile> ScanFile(const std::filesystem::path& path, std::string& why) {
    // Without blocking: a FIFO's open would wait for a writer for good.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    // Anything other than a regular file or a folder is refused with WhyNotAPlainFile's reason; a
    // folder goes on to read(), whose error names it. If fstat itself fails, the read is still
    // tried.
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        why = WhyNotAPlainFile(fd);  // a folder says so as it is read
        ::close(fd);
        return std::nullopt;
    }
    ScannedFile out;
    int lines = 0;
    std::uint64_t lineBytes = 0, scanned = 0;
    bool afterCr = false;  // a CR LF may be split between two reads
    const auto endLine = [&] {
        out.text += '\n';
        // Only lines among the first 20 record a length, and that length counts the bytes past the
        // cut too.
        if (lines < kSettingsLineCount && lineBytes > kMostSettingsLineBytes)
            out.longLineBytes[static_cast<std::size_t>(lines)] = lineBytes;
        ++lines;
        lineBytes = 0;
    };
    std::string chunk(64 * 1024, '\0');
    // The scan stops once 21 lines have ended, which is enough to know more follow without reading
    // the rest.
    while (lines <= kSettingsLineCount) {
        // The check runs before each read, so up to one 64 KiB chunk past the limit may be scanned
        // before cutShort is set.
        if (scanned >= kMostSettingsFileBytes) {
            out.cutShort = true;
            break;
        }
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        scanned += static_cast<std::uint64_t>(n);
        for (ssize_t i = 0; i < n && lines <= kSettingsLineCount; ++i) {
            const char c = chunk[static_cast<std::size_t>(i)];
            // The flag carries across reads, so an LF right after a CR is skipped even when the CR
            // ended the previous chunk.
            if (afterCr && c == '\n') {
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n') {
                endLine();
                continue;
            }
            // Bytes past the limit are counted for longLineBytes but not kept.
            if (lineBytes++ < kMostSettingsLineBytes) out.text += c;
        }
    }
    ::close(fd);
    // This also ends a line that was cut off by the byte limit, so that line still counts as a
    // line.
    if (lineBytes > 0) endLine();  // a last line without an end still counts
    return out;
}

}  // namespace

SettingsReading ReadSettingsFromMemory(std::optional<std::string_view> fileText) {
    SettingsReading reading;
    GameSettings& s = reading.settings;
    // With no text there are no lines, so the buffer stays pristine and every setting reads as 0.
    const auto lines = fileText ? SplitLines(*fileText) : std::vector<std::string_view>{};
    reading.lineCount = static_cast<int>(lines.size());
    LineBuffer buffer;
    int next = 0;
    // Reads the next line into the buffer and notes for that setting whether `value` came.
    const auto read = [&](auto value) {
        const auto index = static_cast<std::size_t>(next);
        if (next < static_cast<int>(lines.size())) {
            const std::string_view line = lines[index];
            buffer.text = std::string(line.substr(0, kMostSettingsLineBytes));
            buffer.pristine = false;
            // Text from ScanFile is already cut, so no length is noted here; ReadSettingsFile
            // copies in the scanned lengths instead.
            if (line.size() > kMostSettingsLineBytes) reading.longLineBytes[index] = line.size();
        }
        ++next;
        reading.text[index] = std::string(TrimBlanks(buffer.text));
        const auto got = value();
        // An unused value leaves the field as it was.
        reading.used[index] = got.has_value();
        return got;
    };
    const auto readFloat = [&](float& field) {
        if (auto v = read([&] { return buffer.Float(); })) field = *v;
    };
    const auto readBool = [&](bool& field) {
        if (auto v = read([&] { return buffer.Bool(); })) field = *v;
    };
    const auto readInt16 = [&](std::int16_t& field) {
        if (auto v = read([&] { return buffer.Int16(); })) field = *v;
    };

    readFloat(s.ResWidth);
    readFloat(s.ResHeight);
    if (auto n = read([&] { return buffer.Number(); })) {
        // Position 0 gives 256, 1 gives 512, 2 gives 768 and -1 gives 0. At 320x240 with position
        // 1, 512 exceeds both sides, so the width, 320, is used.
        s.MaxTexSize = (std::floor(*n) + 1.0) * 256.0;
        if (s.MaxTexSize > s.ResWidth && s.MaxTexSize > s.ResHeight) s.MaxTexSize = s.ResWidth;
    }
    for (bool* option : {&s.AntiAlias, &s.AnnouncersOn, &s.SoundFxOn, &s.MusicOn})
        readBool(*option);
    // The order of these lists decides which line feeds which field, and it matches
    // FormatSettingsFile's order.
    for (std::int16_t* field :
         {&s.BtnP1Cock, &s.BtnP1Fire, &s.BtnP2Cock, &s.BtnP2Fire, &s.KeyP1Cock, &s.KeyP1Fire,
          &s.KeyP2Cock, &s.KeyP2Fire, &s.KeyStart1, &s.KeyStart2, &s.KeyCoinUp, &s.KeyViewChange,
          &s.KeyExit})
        readInt16(*field);
    static_assert(kLineCount == kSettingsLineCount);
    return reading;
}

GameSettings LoadSettingsFromMemory(std::optional<std::string_view> fileText) {
    return ReadSettingsFromMemory(fileText).settings;
}

SettingsReading ReadSettingsFile(const std::filesystem::path& file) {
    std::string why;
    const auto scanned = ScanFile(file, why);
    if (!scanned) {
        // An unreadable file is read as no text, giving the zero record, with the reason kept.
        SettingsReading reading = ReadSettingsFromMemory(std::nullopt);
        reading.fileProblem = why;
        return reading;
    }
    SettingsReading reading = ReadSettingsFromMemory(std::string_view(scanned->text));
    // These replace the lengths seen in memory, since the scanned text holds only each line's
    // start.
    reading.longLineBytes = scanned->longLineBytes;
    reading.cutShort = scanned->cutShort;
    return reading;
}

GameSettings ReadProgramFolderSettings(const std::filesystem::path& programFolder) {
    return ReadSettingsFile(programFolder / kSettingsFileName).settings;
}

std::optional<std::pair<float, float>> ParseResolution(std::string_view text) {
    const std::string lower = LowerAscii(text);
    const auto x = lower.find('x');
    if (x == std::string::npos) return std::nullopt;
    // Text after a second 'x' is ignored, so "800x600x32" gives 800 and 600.
    const auto secondEnd = lower.find('x', x + 1);
    const auto first = ParseSettingsNumber(std::string_view(lower).substr(0, x));
    const auto second = ParseSettingsNumber(std::string_view(lower).substr(
        x + 1, secondEnd == std::string::npos ? std::string::npos : secondEnd - x - 1));
    if (!first || !second) return std::nullopt;
    const double limit = std::numeric_limits<float>::max();
    if (std::fabs(*first) > limit || std::fabs(*second) > limit) return std::nullopt;
    return std::pair{static_cast<float>(*first), static_cast<float>(*second)};
}

std::string FormatSettingsFile(float resWidth, float resHeight, const SettingsDialogValues& v,
                               const GameSettings& k) {
    std::string out;
    for (double n : {static_cast<double>(resWidth), static_cast<double>(resHeight),
                     static_cast<double>(v.texturePosition), v.antiAlias ? 1.0 : 0.0,
                     v.announcers ? 1.0 : 0.0, v.soundFx ? 1.0 : 0.0, v.music ? 1.0 : 0.0,
                     static_cast<double>(v.btnP1Cock), static_cast<double>(v.btnP1Fire),
                     static_cast<double>(v.btnP2Cock), static_cast<double>(v.btnP2Fire)})
        out += FormatNumber(n);
    // The key codes come from the settings, not from the dialog values.
    for (std::int16_t key : {k.KeyP1Cock, k.KeyP1Fire, k.KeyP2Cock, k.KeyP2Fire, k.KeyStart1,
                             k.KeyStart2, k.KeyCoinUp, k.KeyViewChange, k.KeyExit})
        out += FormatNumber(key);
    return out;
}

std::optional<std::string> SaveSettingsFile(const std::filesystem::path& programFolder,
                                            const SettingsDialogValues& values,
                                            GameSettings& settings) {
    const auto resolution = ParseResolution(values.resolutionText);
    // The save is refused before the file or the settings are touched.
    if (!resolution)
        return "The resolution \"" + values.resolutionText +
               "\" is not two numbers like 1024x768; nothing was saved.";

    const std::string text =
        FormatSettingsFile(resolution->first, resolution->second, values, settings);
    const auto shown = programFolder / kSettingsFileName;
    // The settings are changed only after the file has been replaced, so a failed write leaves
    // both as they were.
    if (const auto failure = ReplaceFileAtomically(shown, text)) {
        if (failure->readOnly)
            return "Could not save " + shown.string() +
                   ": the file is read-only, so the old settings are kept. Make it writable to "
                   "save new ones.";
        return "Could not save " + shown.string() + " (" + failure->step + ": " + failure->reason +
               "); the old settings are kept.";
    }
    settings.ResWidth = resolution->first;
    settings.ResHeight = resolution->second;
    return std::nullopt;
}

}  // namespace bw
