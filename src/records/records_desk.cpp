#include "records/records_desk.h"

#include <algorithm>

#include "core/clock.h"
#include "records/records_files.h"

namespace bw {

RecordsDesk::RecordsDesk(std::filesystem::path recordsFile, std::filesystem::path historyFile,
                         std::function<void(const std::string&)> say)
    : recordsFile_(std::move(recordsFile)),
      historyFile_(std::move(historyFile)),
      say_(std::move(say)) {}

void RecordsDesk::Load() {
    if (recordsFile_.empty()) return;
    TableFile file = LoadFastestDraws(recordsFile_);
    if (file.refused) SayRefused(*file.refused);
    const ParsedFastestDraws& parsed = file.parsed;
    for (const std::string& why : parsed.skipped) say_(recordsFile_.string() + ": skipped " + why);
    if (parsed.moreSkipped > 0)
        say_(recordsFile_.string() + ": and " + std::to_string(parsed.moreSkipped) +
             " more lines skipped");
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
        return d.round > draw.round || (d.round == draw.round && d.player == draw.player);
    });
    if (newGame) gameDraws_.clear();
    gameDraws_.push_back(draw);
    if (historyFile_.empty()) return;
    unwrittenRows_.push_back(FormatHistoryLine(draw, localTime));
    if (unwrittenRows_.size() > kUnwrittenRowsKept) unwrittenRows_.pop_front();
    if (auto why = AppendHistoryRows(historyFile_, UnwrittenRows())) {
        if (!historyFailed_)
            say_("the draw history is not written (" + *why +
                 "); the game plays on and writes the draws at the next one when it can");
        historyFailed_ = true;
        return;
    }
    unwrittenRows_.clear();
}

void RecordsDesk::OnGameOver(std::uint32_t nowMs, int playerCount, const std::string& date) {
    summary_ = SummarizeGame(gameDraws_, playerCount);
    gameDate_ = date;
    newPlaces_.clear();

    // Which of the game's draws the table would keep: faster first, then earlier rounds.
    std::vector<DrawResult> draws = gameDraws_;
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
    if (pending_.empty()) return;
    std::vector<FastestDraw> fresh;
    for (const Pending& p : pending_) {
        const auto& entry = initials_[p.player - 1];
        fresh.push_back(
            FastestDraw{p.drawMs, entry ? entry->Letters() : "AAA", gameDate_, p.light});
    }
    pending_.clear();
    SaveTable(fresh);
}

void RecordsDesk::SaveTable(const std::vector<FastestDraw>& fresh) {
    const auto enter = [&](FastestDraws& table) {
        newPlaces_.clear();
        for (const FastestDraw& draw : fresh) {
            const int place = table.Insert(draw);
            if (place < 0) continue;
            for (int& earlier : newPlaces_)
                if (earlier >= place) ++earlier;
            newPlaces_.push_back(place);
        }
        std::erase_if(newPlaces_, [](int place) { return place >= int(kFastestDrawsKept); });
        table_ = table;
    };
    if (recordsFile_.empty()) {
        FastestDraws table = table_;
        enter(table);
        return;
    }
    bool merged = false;
    const TableSave save = SaveMergedFastestDraws(recordsFile_, [&](FastestDraws& onDisk) {
        // The file holds the entries saved before; the ones that were not go in again.
        for (const FastestDraw& draw : unsaved_.Entries()) onDisk.Insert(draw);
        enter(onDisk);
        merged = true;
    });
    if (!merged) {
        // The table in memory already holds the unsaved entries.
        FastestDraws table = table_;
        enter(table);
    }
    if (save.outcome == TableSave::Outcome::Saved) {
        unsaved_ = {};
        return;
    }
    for (const FastestDraw& draw : fresh) unsaved_.Insert(draw);
    if (save.outcome == TableSave::Outcome::Refused) {
        SayRefused(save.why);
    } else if (!tableFailed_) {
        say_("the fastest draws are not saved (" + save.why + "); the game plays on");
        tableFailed_ = true;
    }
}

std::string RecordsDesk::UnwrittenRows() const {
    std::string rows;
    for (const std::string& row : unwrittenRows_) rows += (rows.empty() ? "" : "\n") + row;
    return rows;
}

void RecordsDesk::Close() {
    if (!unwrittenRows_.empty()) {
        if (const auto why = AppendHistoryRows(historyFile_, UnwrittenRows())) {
            say_(historyFile_.string() + ": " + std::to_string(unwrittenRows_.size()) +
                 (unwrittenRows_.size() == 1 ? " draw" : " draws") + " could not be written (" +
                 *why + ") and are lost at exit");
        } else {
            unwrittenRows_.clear();
        }
    }
    if (!recordsFile_.empty() && !unsaved_.Entries().empty())
        say_(recordsFile_.string() + ": " + std::to_string(unsaved_.Entries().size()) +
             (unsaved_.Entries().size() == 1 ? " fastest draw" : " fastest draws") +
             " could not be saved and are lost at exit");
}

std::optional<std::string> RecordsDesk::ClearTable() {
    if (!recordsFile_.empty()) {
        const TableSave save =
            SaveMergedFastestDraws(recordsFile_, [](FastestDraws& onDisk) { onDisk = {}; });
        if (save.outcome != TableSave::Outcome::Saved)
            return recordsFile_.string() + ": " + save.why + "; the table is left as it was";
    }
    table_ = {};
    unsaved_ = {};
    newPlaces_.clear();
    // Draws of the last game waiting for initials would enter the cleared table.
    pending_.clear();
    initials_[0].reset();
    initials_[1].reset();
    return std::nullopt;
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
