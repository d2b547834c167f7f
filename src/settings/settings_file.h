#pragma once
// "bwd.cfg": 20 lines of plain text, one number a line, each line " 640 " or "-1 " and CR LF.
//   1 ResWidth  2 ResHeight  3 texture quality list position (0 Low, 1 Medium, 2 High, -1 none)
//   4..7 AntiAlias, AnnouncersOn, SoundFxOn, MusicOn (1 / 0)
//   8..11 mouse buttons: P1 cock, P1 fire, P2 cock, P2 fire (list position 0..3)
//   12..20 keys: P1 cock, P1 fire, P2 cock, P2 fire, start 1, start 2, coin, view change, exit
// The reader never fails: a line that is missing or does not convert leaves its field as it
// was, and a short file repeats its last line for the fields after it. A line longer than
// kMostSettingsLineBytes is read by its start alone (its length noted), so the next line is
// still the next setting, however long the one before it. What the game plays on
// when that record cannot be used, and what it says about it, is settings_at_start.h's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/game_settings.h"

namespace bw {

inline constexpr const char* kSettingsFileName = "bwd.cfg";
inline constexpr int kSettingsLineCount = 20;
// A setting is a short number: of a longer line only this many bytes are read.
inline constexpr std::size_t kMostSettingsLineBytes = 4096;

// The reader's record and how each of its 20 settings was read.
struct SettingsReading {
    GameSettings settings;
    // The file could not be opened or read (missing, a folder, no permission): why, in words
    // ("No such file or directory"). Empty when it was read or no file was asked for.
    std::string fileProblem;
    int lineCount = 0;  // lines in the text; 0 for a missing or empty file
    // For each setting (index = line - 1): the text it was read from (blanks around it left
    // out), which is its own line, or the last line again when the file is shorter; and
    // whether that text gave its value (false: the setting kept the zero it started with).
    std::array<std::string, kSettingsLineCount> text;
    std::array<bool, kSettingsLineCount> used{};
    // For each setting whose own line is longer than kMostSettingsLineBytes: the line's length
    // in bytes (its start alone is in text); 0 for the others.
    std::array<std::uint64_t, kSettingsLineCount> longLineBytes{};
    // The file is longer than the reader looks (kMostSettingsFileBytes): its last line read is
    // at least as long as counted, and the lines after it are not read.
    bool cutShort = false;
};

// Reads settings text into a zeroed record.
SettingsReading ReadSettingsFromMemory(std::optional<std::string_view> fileText);
GameSettings LoadSettingsFromMemory(std::optional<std::string_view> fileText);

// Reads a settings file; a file that cannot be read is read as missing, its reason kept. The
// reading stops after the 21st line (the 20 the reader takes, and one to tell that more
// follow), or after kMostSettingsFileBytes.
inline constexpr std::uint64_t kMostSettingsFileBytes = 64 * 1024 * 1024;
SettingsReading ReadSettingsFile(const std::filesystem::path& file);

// Reads "bwd.cfg" in the program folder into GameSettings. A missing file gives the zero record.
GameSettings ReadProgramFolderSettings(const std::filesystem::path& programFolder);

// A plain decimal number with optional sign, fraction and exponent, blanks around it allowed
// (the reader's rule for every line); nullopt for anything else, infinities and NaN included.
std::optional<double> ParseSettingsNumber(std::string_view text);

// What the settings dialog holds when the player saves.
struct SettingsDialogValues {
    std::string resolutionText;  // "1024x768", "1280 X 1024", ...
    int texturePosition = -1;    // list position, -1 none
    bool antiAlias = false, announcers = false, soundFx = false, music = false;
    int btnP1Cock = -1, btnP1Fire = -1, btnP2Cock = -1, btnP2Fire = -1;  // list positions
};

// Splits "W x H" (any case, blanks allowed) into two numbers; nullopt when it does not.
std::optional<std::pair<float, float>> ParseResolution(std::string_view text);

// The 20-line file text for these values and the key codes of settings.
std::string FormatSettingsFile(float resWidth, float resHeight, const SettingsDialogValues& values,
                               const GameSettings& keys);

// Stores the resolution into settings and writes "bwd.cfg" atomically (temporary file in the
// same folder, flushed, renamed over the old one). A "bwd.cfg" that is a symbolic link stays
// one: the file it points to is replaced that way, in its own folder. An existing file keeps
// its permissions, and a read-only one is not replaced. On failure returns a message for the
// player and leaves both the file and settings as they were.
std::optional<std::string> SaveSettingsFile(const std::filesystem::path& programFolder,
                                            const SettingsDialogValues& values,
                                            GameSettings& settings);

}  // namespace bw
