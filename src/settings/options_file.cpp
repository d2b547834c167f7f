/*
 * Finds, loads and saves options.ini in the settings' folders. OptionsReadFile prefers the save
 * folder's copy over the read folder's. LoadOptions reads a size-capped file through ParseOptions
 * and turns its notes into player messages. SaveOptions rebuilds the old text with
 * UpdateOptionsText, or writes NewOptionsText, and replaces the file atomically. Loading and
 * saving use the same 64 KiB cap, so a file too large to load is also one that saving sees as
 * refused.
 */
#include "settings/options_file.h"

#include <system_error>

#include "files/bounded_read.h"
#include "files/replace_file.h"
#include "settings/options_text.h"

namespace bw {
namespace {

// Far more than any options.ini a person writes; a larger file is no options file.
constexpr std::size_t kMostOptionsBytes = 64 * 1024;

}  // namespace

std::filesystem::path OptionsSaveFile(const SettingsLocation& location) {
    return location.saveFolder / kOptionsFileName;
}

// A failing exists() sets error and yields false, so any doubt about the save folder's copy falls
// back to the read folder.
std::filesystem::path OptionsReadFile(const SettingsLocation& location) {
    const std::filesystem::path saved = OptionsSaveFile(location);
    std::error_code error;
    if (std::filesystem::exists(saved, error)) return saved;
    return location.readFolder / kOptionsFileName;
}

LoadedOptions LoadOptions(const std::filesystem::path& file) {
    LoadedOptions loaded;
    const BoundedRead read = ReadBoundedFile(file, kMostOptionsBytes);
    if (read.outcome == BoundedRead::Outcome::Refused)
        loaded.messages.push_back(file.string() + " is not used (" + read.reason +
                                  "); every option has its default");
    // Any outcome other than Read or Refused gives the defaults with no message.
    if (read.outcome != BoundedRead::Outcome::Read) return loaded;
    ParsedOptions parsed = ParseOptions(read.text);
    loaded.options = parsed.options;
    // Only the first kOptionsNotesNamed notes are named. With 8 notes and 5 named, five line
    // messages are followed by one saying "and 3 more".
    for (std::size_t i = 0; i < parsed.notes.size() && i < kOptionsNotesNamed; ++i)
        loaded.messages.push_back(file.string() + " line " + std::to_string(parsed.notes[i].line) +
                                  ": " + parsed.notes[i].message);
    if (parsed.notes.size() > kOptionsNotesNamed)
        loaded.messages.push_back(file.string() + ": and " +
                                  std::to_string(parsed.notes.size() - kOptionsNotesNamed) +
                                  " more lines that do not read as options, passed over or "
                                  "read as their defaults");
    return loaded;
}

std::optional<std::string> SaveOptions(const std::filesystem::path& readFile,
                                       const std::filesystem::path& saveFile,
                                       const GameOptions& options) {
    // The old text is read under the same cap as LoadOptions, so a save keeps the lines the player
    // can load.
    const BoundedRead old = ReadBoundedFile(readFile, kMostOptionsBytes);
    std::error_code error;
    // A file that cannot be read is never written over: what it holds may be the operator's.
    if (old.outcome == BoundedRead::Outcome::Refused &&
        std::filesystem::equivalent(readFile, saveFile, error))
        return "Could not save " + saveFile.string() + " (" + old.reason +
               "), so it is kept as it is.";
    // A refused readFile that is not saveFile itself gives a fresh text, as does any outcome other
    // than Read. This includes the case where equivalent() fails because saveFile is not there
    // yet.
    const std::string text = old.outcome == BoundedRead::Outcome::Read
                                 ? UpdateOptionsText(old.text, options)
                                 : NewOptionsText(options);
    const auto failure = ReplaceFileAtomically(saveFile, text);
    if (!failure) return std::nullopt;
    if (failure->readOnly)
        return "Could not save " + saveFile.string() +
               ": the file is read-only, so the old options are kept. Make it writable to save "
               "new ones.";
    return "Could not save " + saveFile.string() + " (" + failure->step + ": " + failure->reason +
           "); the old options are kept.";
}

}  // namespace bw
