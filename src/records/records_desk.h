#pragma once
// What the cabinet does with the draws between games: the game summary, the initials of the
// players whose draws enter the table of fastest draws, the table shown in turn with the logos
// in attract mode, and the files behind them.
//
// Phases after a game's end (each left early when a new game starts):
//   Summary   8 s, or until a coin or start key; then Initials if a draw entered the table
//   Initials  until every entering player is done (see InitialsEntry)
//   Idle      attract mode: logos 10 s, then the table 6 s (when it holds a draw), and so on,
//             counted from start-up or the end of the phases above
// Times are the frame loop's tick milliseconds, handed in; nothing here reads a clock.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/save_queue.h"
#include "game/draw_result.h"
#include "game/gun_buttons.h"
#include "records/draw_summary.h"
#include "records/fastest_draws.h"
#include "records/initials_entry.h"

namespace bw {

constexpr std::int32_t kSummaryMs = 8'000;
constexpr std::int32_t kAttractLogosMs = 10'000;
constexpr std::int32_t kAttractTableMs = 6'000;
constexpr std::size_t kUnwrittenRowsKept = 1000;  // a hundred games' draws

enum class RecordsPhase : std::uint8_t { Idle, Summary, Initials };

// What the overlay pass draws of the records in attract mode.
enum class RecordsPanel : std::uint8_t { None, Table, Summary, Initials };

struct InitialsView {
    int player = 0;
    const InitialsEntry* entry = nullptr;
    double bestMs = 0;  // the player's fastest draw entering the table
    int place = 0;      // where it goes, 0 = fastest
};

struct RecordsView {
    RecordsPanel panel = RecordsPanel::None;
    bool logos = true;  // the logos show (not while a panel covers the screen)
    const std::vector<PlayerSummary>* summary = nullptr;
    const FastestDraws* table = nullptr;
    std::vector<int> newPlaces;  // places of the table filled by the last game
    std::vector<InitialsView> initials;
    std::uint32_t nowMs = 0;
};

class RecordsDesk {
public:
    // Empty paths keep the table and history in memory only. say: one line for standard error.
    // saves: where the files are written (the game's writer thread); none writes each save at
    // once. The table on screen never waits for its save.
    RecordsDesk(std::filesystem::path recordsFile, std::filesystem::path historyFile,
                std::function<void(const std::string&)> say, SaveQueue* saves = nullptr);

    // Reads the table; names the first skipped lines and counts the rest. A file that exists
    // but cannot be read is said once and never saved over: the table is kept in memory.
    void Load();

    // A draw as the match reports it; localTime "YYYY-MM-DDTHH:MM:SS" for the history.
    void OnDraw(const DrawResult& draw, const std::string& localTime);
    // The end of a game; date "YYYY-MM-DD" for entries of the table.
    void OnGameOver(std::uint32_t nowMs, int playerCount, const std::string& date);
    // A coin or start key that the match acts on (closes the summary).
    void OnCoinOrStart(std::uint32_t nowMs);
    void OnGun(int player, GunAction action, std::uint32_t nowMs);
    // Once per frame loop step; attractMode false means a game runs.
    void Tick(std::uint32_t nowMs, bool attractMode);
    // The operator's clear: the table of fastest draws emptied in the file (saved as every
    // table save is, under the lock) and on screen, with the entries a game has yet to enter;
    // the draw history stays. `done` gets why it failed (nothing changed then) once the file
    // is written.
    void ClearTable(std::function<void(std::optional<std::string>)> done);
    // At exit, as the last save: the draws held for the history's next write are tried once
    // more; what still cannot be written, and entries of the table that could not be saved,
    // are named as lost.
    void Close();

    RecordsPhase Phase() const { return phase_; }
    const FastestDraws& Table() const { return table_; }
    const std::vector<PlayerSummary>& Summary() const { return summary_; }
    const InitialsEntry* Initials(int player) const;
    RecordsView View(std::uint32_t nowMs) const;

private:
    struct Pending {
        int player = 0;
        double drawMs = 0;
        bool light = false;  // timed from the visual bell's flash
    };
    void FinishInitials();
    void EnterIdle(std::uint32_t nowMs);
    // Puts the game's entries into the table and the file (merged with what another copy of
    // the game saved meanwhile), and the places they took into newPlaces_.
    void SaveTable(const std::vector<FastestDraw>& fresh);
    void SayRefused(const std::string& why);

    std::filesystem::path recordsFile_, historyFile_;
    std::function<void(const std::string&)> say_;
    SavesInPlace savesInPlace_;
    SaveQueue& saves_;
    // Each said once.
    bool historyFailed_ = false, tableFailed_ = false, tableRefused_ = false;

    // What the saves hold between them; touched by the saves alone (on the writer).
    struct Held {
        // Entries of this run that are not in the file yet (a save failed or was refused),
        // put in again at the next save.
        FastestDraws unsaved;
        // History rows not written yet (a full disk), written with the next draw's row; the
        // oldest go past kUnwrittenRowsKept.
        std::deque<std::string> unwrittenRows;
    };
    std::shared_ptr<Held> held_ = std::make_shared<Held>();

    // For the whole run: the table as shown; the places of the table the last game filled.
    FastestDraws table_;
    std::vector<int> newPlaces_;
    // Table saves asked for; the table as merged with the file is taken from the last only.
    std::uint64_t tableSaves_ = 0;

    // Rebuilt for each game.
    std::vector<DrawResult> gameDraws_;
    std::vector<PlayerSummary> summary_;
    std::vector<Pending> pending_;  // draws entering the table, fastest first
    std::string gameDate_;
    std::optional<InitialsEntry> initials_[2];

    RecordsPhase phase_ = RecordsPhase::Idle;
    std::uint32_t phaseStartMs_ = 0;
    std::optional<std::uint32_t> attractOriginMs_;
};

}  // namespace bw
