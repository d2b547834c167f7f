#include "settings/options_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "settings/atomic_file.h"
#include "settings/options_text.h"

namespace bw {

std::filesystem::path OptionsSaveFile(const SettingsLocation& location) {
    return location.saveFolder / kOptionsFileName;
}

std::filesystem::path OptionsReadFile(const SettingsLocation& location) {
    const std::filesystem::path saved = OptionsSaveFile(location);
    std::error_code error;
    if (std::filesystem::exists(saved, error)) return saved;
    return location.readFolder / kOptionsFileName;
}

LoadedOptions LoadOptions(const std::filesystem::path& file) {
    LoadedOptions loaded;
    errno = 0;
    const std::optional<std::string> text = ReadFileText(file);
    if (!text) {
        std::error_code error;
        if (std::filesystem::exists(file, error))
            loaded.messages.push_back(file.string() + " cannot be read (" +
                                      std::strerror(errno != 0 ? errno : EIO) +
                                      "); every option has its default");
        return loaded;
    }
    ParsedOptions parsed = ParseOptions(*text);
    loaded.options = parsed.options;
    for (const OptionsNote& note : parsed.notes)
        loaded.messages.push_back(file.string() + " line " + std::to_string(note.line) + ": " +
                                  note.message);
    return loaded;
}

std::optional<std::string> SaveOptions(const std::filesystem::path& readFile,
                                       const std::filesystem::path& saveFile,
                                       const GameOptions& options) {
    const std::optional<std::string> old = ReadFileText(readFile);
    const std::string text = old ? UpdateOptionsText(*old, options) : NewOptionsText(options);
    const auto failure = ReplaceFileText(saveFile, text);
    if (!failure) return std::nullopt;
    if (failure->readOnly)
        return "Could not save " + saveFile.string() +
               ": the file is read-only, so the old options are kept. Make it writable to save "
               "new ones.";
    return "Could not save " + saveFile.string() + " (" + failure->why +
           "); the old options are kept.";
}

}  // namespace bw
