#pragma once
// The records on disk: the table of fastest draws (records.txt, replaced whole and atomically)
// and the history of every draw (draws.csv, one line appended and flushed per draw):
//
//   time,player,round,draw_ms,reading,rank
//   2025-03-14T15:04:05,1,3,183.2,87.40,fast
//
// Nothing here throws: a failure comes back as a message for the player.
#include <filesystem>
#include <optional>
#include <string>

#include "game/draw_result.h"
#include "records/fastest_draws.h"

namespace bw {

inline constexpr const char* kRecordsFileName = "records.txt";
inline constexpr const char* kHistoryFileName = "draws.csv";
inline constexpr const char* kHistoryHeader = "time,player,round,draw_ms,reading,rank";

// The table in file; a missing file is an empty table. Unreadable lines are skipped and named
// in `skipped`; an unreadable file is an empty table with its reason in `skipped`.
ParsedFastestDraws LoadFastestDraws(const std::filesystem::path& file);

// Writes the table to a temporary file beside `file`, flushes it to the disk and renames it
// over `file`, creating the folder first. Returns the reason when it could not.
std::optional<std::string> SaveFastestDraws(const std::filesystem::path& file,
                                            const FastestDraws& table);

// One history line without its end of line. localTime: "YYYY-MM-DDTHH:MM:SS".
std::string FormatHistoryLine(const DrawResult& draw, const std::string& localTime);

// Appends one line (and the header first to a new or empty file), creating the folder, and
// flushes it. Returns the reason when it could not.
std::optional<std::string> AppendHistoryLine(const std::filesystem::path& file,
                                             const std::string& line);

}  // namespace bw
