#pragma once
// The records on disk: the table of fastest draws (records.txt, replaced whole and atomically)
// and the history of every draw (draws.csv, one row appended per draw):
//
//   time,player,round,draw_ms,reading,rank,cue
//   2025-03-14T15:04:05,1,3,183.2,87.40,fast,sound
//
// The cue is what the draw was timed from: sound, light (the visual bell's flash) or frame
// (the first frame after a silent bell). A file begun before the cue column is rewritten once
// with it, its rows given an empty cue.
//
// Several copies of the game may share these files. Every write takes an exclusive lock on
// records.lock in the folder of the file it writes (after following links), a file made once
// and never replaced; so a save reads the table again and merges into what another copy
// saved, and no copy cuts or splits another's history row.
//
// Nothing here throws: a failure comes back as a message for the player.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "files/locked_save.h"
#include "game/draw_result.h"
#include "records/fastest_draws.h"

namespace bw {

inline constexpr const char* kRecordsFileName = "records.txt";
inline constexpr const char* kHistoryFileName = "draws.csv";
inline constexpr const char* kRecordsLockName = "records.lock";
inline constexpr const char* kHistoryHeader = "time,player,round,draw_ms,reading,rank,cue";
// The header of files written before the cue column.
inline constexpr const char* kHistoryHeaderWithoutCue = "time,player,round,draw_ms,reading,rank";

// A table of ten lines is under 300 bytes; a file far larger is not one to read or replace.
inline constexpr std::size_t kRecordsFileMaxBytes = 64 * 1024;
// The history rolls over to draws.1.csv (one old file kept) before it grows past this.
inline constexpr std::uint64_t kHistoryRollOverBytes = 4 * 1024 * 1024;

// The lock taken to write `file`: records.lock beside the file a link leads to.
std::filesystem::path RecordsLockFor(const std::filesystem::path& file);

struct TableFile {
    ParsedFastestDraws parsed;  // a missing or empty file is an empty table
    // Why a file that exists cannot be used (unreadable, too large, no plain file). Such a
    // file is never written over.
    std::optional<std::string> refused;
};
// The table in file, read at most kRecordsFileMaxBytes.
TableFile LoadFastestDraws(const std::filesystem::path& file);

using TableSave = LockedSave;
// Under the lock: reads the file again, hands its table to `merge` (which puts this game's
// entries into it) and replaces the file with the result through a temporary file, flushed to
// the disk and renamed, making the folder first. `merge` is not called when the file cannot be
// read (Refused) or the lock cannot be had (Failed). A link is followed and an existing file
// keeps its permissions; a read-only file is Refused.
TableSave SaveMergedFastestDraws(const std::filesystem::path& file,
                                 const std::function<void(FastestDraws&)>& merge);

// One history row without its end of line. localTime: "YYYY-MM-DDTHH:MM:SS".
std::string FormatHistoryLine(const DrawResult& draw, const std::string& localTime);

// draws.csv -> draws.1.csv, in the same folder.
std::filesystem::path RolledHistoryFile(const std::filesystem::path& file);

struct HistoryWriting {
    std::uint64_t rollOverBytes = kHistoryRollOverBytes;
    // The one write of a row, ::write when empty (tests fail it or cut it short).
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
};

// Under the lock, appends `rows` (one or more rows joined by newlines, without the last one)
// in one write, creating the folder and the file (with the header line first). A file not
// ending in a newline gets one before the rows; a failed or short write is cut back to where
// the file ended. When the rows would take the file past rollOverBytes, the file is renamed to
// RolledHistoryFile first (replacing the older one) and a new one begun. A file with the header
// of kHistoryHeaderWithoutCue is first replaced whole (atomically) by the same rows with an
// empty cue under the new header. A link is followed.
// Returns the reason when the rows were not written.
std::optional<std::string> AppendHistoryRows(const std::filesystem::path& file,
                                             const std::string& rows,
                                             const HistoryWriting& how = {});

}  // namespace bw
