/*
 * Carries each game's draws from the match to the records: OnDraw gathers them and queues a
 * history row, OnGameOver picks those the fastest-draws table would keep, and Tick leads from the
 * summary through initials entry to attract mode. FinishInitials turns the picked draws into
 * entries, and SaveTable shows them at once while a queued job merges them into the file. Jobs
 * posted to saves_ share held_ for rows and entries not yet written, and the function a job
 * returns is what updates the desk's own fields and says what failed.
 */
#include "records/records_desk.h"

#include <algorithm>

#include "core/clock.h"
#include "records/records_files.h"

namespace bw {
namespace {

// The places the entries take in the table, as they are put in one after another (an entry
// put in above an earlier one moves it down); places past the table's end are dropped.
std::vector<int> EnterDraws(FastestDraws& table, const std::vector<FastestDraw>& fresh) {
    std::vector<int> places;
    for (const FastestDraw& draw : fresh) {
        const int place = table.Insert(draw);
        if (place < 0) continue;
        // Each earlier entry at this place or below moves down one: places {3} and an entry
        // inserted at 1 give {4, 1}.
        for (int& earlier : places)
            if (earlier >= place) ++earlier;
        places.push_back(place);
    }
    // An earlier entry pushed to place 10 was dropped by Insert as the eleventh, so its place goes
    // as well.
    std::erase_if(places, [](int place) { return place >= int(kFastestDrawsKept); });
    return places;
}

std::string JoinedRows(const std::deque<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += (text.empty() ? "" : "\n") + row;
    return text;
}

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// With no queue given, saves_ refers to the desk's own savesInPlace_, so every save goes through
// the same Post call.
RecordsDesk::RecordsDesk(std::filesystem::path recordsFile, std::filesystem::path historyFile,
                         std::function<void(const std::string&)> say, SaveQueue* saves)
    : recordsFile_(std::move(recordsFile)),
      historyFile_(std::move(historyFile)),
      say_(std::move(say)),
      saves_(saves ? *saves : savesInPlace_) {}

void RecordsDesk::Load() {
    if (recordsFile_.empty()) return;
    TableFile file = LoadFastestDraws(recordsFile_);
    if (file.refused) SayRefused(*file.refused);
    const ParsedFastestDraws& parsed = file.parsed;
    for (const std::string& why : parsed.skipped) say_(recordsFile_.string() + ": skipped " + why);
    for (const std::string& note : parsed.notes) say_(recordsFile_.string() + ": " + note);
    if (parsed.moreNotes > 0)
        say_(recordsFile_.string() + ": and " + std::to_string(parsed.moreNotes) +
             " more lines read the same way");
    if (parsed.moreSkipped > 0)
        say_(recordsFile_.string() + ": and " + std::to_string(parsed.moreSkipped) +
             " more lines skipped");
    // A refused or unread file leaves parsed empty, so the table then starts empty.
    table_ = parsed.table;
}

void RecordsDesk::SayRefused(const std::string& why) {
    if (tableRefused_) return;
    tableRefused_ = true;
    say_(recordsFile_.string() + ": " + why +
         "; the game keeps its records in memory and will not save over the file");
}

void RecordsDesk::OnDraw(const DrawResult& draw, const std::string& localTime) {
    // A new game begins with round 1; a round again or earlier means a new game too.
    const bool newGame = std::any_of(gameDraws_.begin(), gameDraws_.end(), [&](const auto& d) {
        // With draws held for round 2 of players 1 and 2, a draw of round 1, or another round 2
        // draw of player 1, starts the list over.
        return d.round > draw.round || (d.round == draw.round && d.player == draw.player);
    });
    if (newGame) gameDraws_.clear();
    gameDraws_.push_back(draw);
    // Without a history path the draw still counts toward the game's summary and table entries,
    // but no row is queued.
    if (historyFile_.empty()) return;
    saves_.Post({historyFile_.string(), "a draw's row",
                 [this, held = held_, file = historyFile_,
                  row = FormatHistoryLine(draw, localTime)]() -> SaveOutcome {
                     // The row is held first, so a run of failed writes builds one backlog; past
                     // kUnwrittenRowsKept the oldest row is dropped.
                     held->unwrittenRows.push_back(row);
                     if (held->unwrittenRows.size() > kUnwrittenRowsKept)
                         held->unwrittenRows.pop_front();
                     // All held rows go in one append, older ones ahead of this one; they are
                     // cleared only when it succeeds.
                     const auto why = AppendHistoryRows(file, JoinedRows(held->unwrittenRows));
                     if (!why) {
                         held->unwrittenRows.clear();
                         return {};
                     }
                     // historyFailed_ is never reset, so only the first failed write of the run is
                     // said.
                     return [this, why = *why] {
                         if (!historyFailed_)
                             say_("the draw history is not written (" + why +
                                  "); the game plays on and writes the draws at the next one "
                                  "when it can");
                         historyFailed_ = true;
                     };
                 }});
}

void RecordsDesk::OnGameOver(std::uint32_t nowMs, int playerCount, const std::string& date) {
    summary_ = SummarizeGame(gameDraws_, playerCount);
    gameDate_ = date;
    newPlaces_.clear();

    // Which of the game's draws the table would keep: faster first, then earlier rounds.
    std::vector<DrawResult> draws = gameDraws_;
    // Fastest first, ties by earlier round and then lower player number, so that is the order they
    // are tried against the table.
    std::stable_sort(draws.begin(), draws.end(), [](const auto& a, const auto& b) {
        if (a.drawMs != b.drawMs) return a.drawMs < b.drawMs;
        return a.round != b.round ? a.round < b.round : a.player < b.player;
    });
    FastestDraws trial = table_;
    for (std::size_t i = 0; i < draws.size(); ++i)
        trial.Insert(FastestDraw{draws[i].drawMs, "#" + std::to_string(i), ""});
    pending_.clear();
    for (const FastestDraw& entry : trial.Entries()) {
        if (entry.initials.empty() || entry.initials[0] != '#') continue;
        // The index after "#" leads back to the draw; pending_ thus follows the table's order,
        // fastest first, and may hold several draws of one player.
        const DrawResult& d = draws[std::stoul(entry.initials.substr(1))];
        pending_.push_back(Pending{d.player, d.drawMs, d.cue == DrawCue::Light});
    }
    gameDraws_.clear();
    initials_[0].reset();
    initials_[1].reset();
    phase_ = RecordsPhase::Summary;
    phaseStartMs_ = nowMs;
}

void RecordsDesk::OnCoinOrStart(std::uint32_t nowMs) {
    // Moving the summary's start back by kSummaryMs makes the Tick below end the summary at once.
    if (phase_ == RecordsPhase::Summary) phaseStartMs_ = nowMs - kSummaryMs;
    Tick(nowMs, true);
}

void RecordsDesk::OnGun(int player, GunAction action, std::uint32_t nowMs) {
    if (phase_ != RecordsPhase::Initials || player < 1 || player > 2) return;
    auto& entry = initials_[player - 1];
    if (!entry) return;
    if (action == GunAction::Cock)
        entry->Step(nowMs);
    else
        entry->Confirm(nowMs);
    // Ticking at once lets the confirm of the last letter end the phase and save the table in the
    // same call.
    Tick(nowMs, true);
}

void RecordsDesk::Tick(std::uint32_t nowMs, bool attractMode) {
    if (!attractMode) {
        // A game runs: whatever was being shown ends, the initials as they are.
        if (phase_ == RecordsPhase::Summary || phase_ == RecordsPhase::Initials) FinishInitials();
        phase_ = RecordsPhase::Idle;
        attractOriginMs_.reset();
        return;
    }
    if (phase_ == RecordsPhase::Summary && TickDiff(nowMs, phaseStartMs_) >= kSummaryMs) {
        for (const Pending& p : pending_)
            if (!initials_[p.player - 1]) initials_[p.player - 1].emplace(nowMs);
        phase_ = RecordsPhase::Initials;
        phaseStartMs_ = nowMs;
    }
    if (phase_ == RecordsPhase::Initials) {
        bool allDone = true;
        for (auto& entry : initials_) {
            if (!entry) continue;
            entry->Tick(nowMs);
            allDone = allDone && entry->Done();
        }
        // With no entries allDone stays true, so a game with no new records goes from the summary
        // to attract mode in one tick.
        if (allDone) {
            FinishInitials();
            EnterIdle(nowMs);
        }
    }
    if (phase_ == RecordsPhase::Idle && !attractOriginMs_) attractOriginMs_ = nowMs;
}

void RecordsDesk::EnterIdle(std::uint32_t nowMs) {
    phase_ = RecordsPhase::Idle;
    attractOriginMs_ = nowMs;
}

void RecordsDesk::FinishInitials() {
    // An empty pending_ means nothing entered the table, and no save is posted.
    if (pending_.empty()) return;
    std::vector<FastestDraw> fresh;
    for (const Pending& p : pending_) {
        const auto& entry = initials_[p.player - 1];
        // A player with no entry gets "AAA"; all of one player's draws take the same letters.
        fresh.push_back(
            FastestDraw{p.drawMs, entry ? entry->Letters() : "AAA", gameDate_, p.light});
    }
    pending_.clear();
    SaveTable(fresh);
}

void RecordsDesk::SaveTable(const std::vector<FastestDraw>& fresh) {
    // Shown at once from the table in memory (which holds the entries not saved yet); taken
    // again from the file as merged once the save is written.
    newPlaces_ = EnterDraws(table_, fresh);
    if (recordsFile_.empty()) return;
    // Numbers this save so its returned function can tell whether a later save or a clear was
    // asked for since.
    const std::uint64_t save = ++tableSaves_;
    saves_.Post(
        {recordsFile_.string(), Counted(fresh.size(), "fastest draw", "fastest draws"),
         [this, save, fresh, held = held_, file = recordsFile_]() -> SaveOutcome {
             std::optional<std::pair<FastestDraws, std::vector<int>>> merged;
             const TableSave saved = SaveMergedFastestDraws(file, [&](FastestDraws& onDisk) {
                 // The file holds the entries saved before; the ones that were not go in again.
                 for (const FastestDraw& draw : held->unsaved.Entries()) onDisk.Insert(draw);
                 std::vector<int> places = EnterDraws(onDisk, fresh);
                 merged.emplace(onDisk, std::move(places));
             });
             // On failure or refusal the game's entries join unsaved, which as a FastestDraws
             // keeps only the ten fastest, to be put in again at the next save.
             if (saved.outcome == TableSave::Outcome::Saved)
                 held->unsaved = {};
             else
                 for (const FastestDraw& draw : fresh) held->unsaved.Insert(draw);
             return [this, save, saved, merged = std::move(merged)] {
                 // merged stays empty when the merge never ran, as with a refused file; then the
                 // table shown, built in memory, stays.
                 if (merged && save == tableSaves_) {
                     table_ = merged->first;
                     newPlaces_ = merged->second;
                 }
                 // Refusal goes through SayRefused and failure through tableFailed_, each said
                 // once per run.
                 if (saved.outcome == TableSave::Outcome::Refused) {
                     SayRefused(saved.why);
                 } else if (saved.outcome == TableSave::Outcome::Failed && !tableFailed_) {
                     say_("the fastest draws are not saved (" + saved.why + "); the game plays on");
                     tableFailed_ = true;
                 }
             };
         }});
}

void RecordsDesk::Close() {
    saves_.Post(
        {historyFile_.string(), "the draws held for the next write",
         [this, held = held_, history = historyFile_, records = recordsFile_]() -> SaveOutcome {
             std::vector<std::string> lost;
             auto& rows = held->unwrittenRows;
             // rows fills only when a history path was given, so an empty path never reaches
             // AppendHistoryRows.
             if (!rows.empty()) {
                 if (const auto why = AppendHistoryRows(history, JoinedRows(rows)))
                     lost.push_back(history.string() + ": " +
                                    Counted(rows.size(), "draw", "draws") +
                                    " could not be written (" + *why + ") and are lost at exit");
                 else
                     rows.clear();
             }
             const std::size_t unsaved = held->unsaved.Entries().size();
             if (!records.empty() && unsaved > 0)
                 lost.push_back(records.string() + ": " +
                                Counted(unsaved, "fastest draw", "fastest draws") +
                                " could not be saved and are lost at exit");
             if (lost.empty()) return {};
             return [this, lost] {
                 for (const std::string& line : lost) say_(line);
             };
         }});
}

void RecordsDesk::ClearTable(std::function<void(std::optional<std::string>)> done) {
    const auto cleared = [this] {
        table_ = {};
        newPlaces_.clear();
        // Draws of the last game waiting for initials would enter the cleared table.
        pending_.clear();
        initials_[0].reset();
        initials_[1].reset();
    };
    if (recordsFile_.empty()) {
        cleared();
        done(std::nullopt);
        return;
    }
    ++tableSaves_;  // a table merged by an earlier save is not taken after the clear
    saves_.Post({recordsFile_.string(), "the operator's clear of the table",
                 [this, done = std::move(done), cleared, held = held_,
                  file = recordsFile_]() -> SaveOutcome {
                     const TableSave saved =
                         SaveMergedFastestDraws(file, [](FastestDraws& onDisk) { onDisk = {}; });
                     if (saved.outcome == TableSave::Outcome::Saved) held->unsaved = {};
                     return [this, saved, done, cleared] {
                         if (saved.outcome != TableSave::Outcome::Saved) {
                             done(recordsFile_.string() + ": " + saved.why +
                                  "; the table is left as it was");
                             return;
                         }
                         cleared();
                         done(std::nullopt);
                     };
                 }});
}

const InitialsEntry* RecordsDesk::Initials(int player) const {
    if (player < 1 || player > 2 || !initials_[player - 1]) return nullptr;
    return &*initials_[player - 1];
}

RecordsView RecordsDesk::View(std::uint32_t nowMs) const {
    RecordsView view;
    view.nowMs = nowMs;
    view.table = &table_;
    view.summary = &summary_;
    view.newPlaces = newPlaces_;
    switch (phase_) {
        case RecordsPhase::Summary:
            view.panel = RecordsPanel::Summary;
            view.logos = false;
            break;
        case RecordsPhase::Initials:
            view.panel = RecordsPanel::Initials;
            view.logos = false;
            for (int player = 1; player <= 2; ++player) {
                const auto& entry = initials_[player - 1];
                if (!entry) continue;
                InitialsView iv{player, &*entry, 0, 0};
                // The player's first pending draw is their fastest, as pending_ is fastest first;
                // its place is looked up in table_, which does not hold it yet, so a tie goes
                // after the equal entry.
                for (const Pending& p : pending_) {
                    if (p.player != player) continue;
                    iv.bestMs = p.drawMs;
                    iv.place = table_.PlaceOf(p.drawMs);
                    break;
                }
                view.initials.push_back(iv);
            }
            break;
        case RecordsPhase::Idle: {
            if (table_.Entries().empty() || !attractOriginMs_) break;
            const std::int32_t cycle = kAttractLogosMs + kAttractTableMs;
            // The cycle is 16,000 ms: 23,000 ms after the origin gives 7,000 and the logos, 27,000
            // gives 11,000 and the table.
            const std::int32_t into = std::max(0, TickDiff(nowMs, *attractOriginMs_)) % cycle;
            if (into >= kAttractLogosMs) {
                view.panel = RecordsPanel::Table;
                view.logos = false;
            }
            break;
        }
    }
    return view;
}

}  // namespace bw
