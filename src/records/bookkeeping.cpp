#include "records/bookkeeping.h"

#include <sys/stat.h>

#include "core/clock.h"

namespace bw {

Bookkeeping::Bookkeeping(std::filesystem::path file, std::function<void(const std::string&)> say,
                         std::function<std::string()> today)
    : file_(std::move(file)), say_(std::move(say)), today_(std::move(today)) {}

void Bookkeeping::Load() {
    since_ = today_ ? today_() : "";
    if (file_.empty()) return;
    BookkeepingFile loaded = LoadBookkeeping(file_);
    if (loaded.refused) SayRefused(*loaded.refused);
    for (const std::string& bad : loaded.book.bad) say_(file_.string() + " " + bad);
    diskStamp_ = StampOfFile();
    disk_ = std::move(loaded.book);
}

void Bookkeeping::SayRefused(const std::string& why) {
    if (refusedSaid_) return;
    refusedSaid_ = true;
    say_(file_.string() + ": " + why +
         "; the game keeps its bookkeeping in memory and will not save over the file");
}

void Bookkeeping::OnCoin() {
    ++unsaved_.coins;
    Save();
}

void Bookkeeping::OnCredit() {
    ++unsaved_.credits;
    Save();
}

void Bookkeeping::OnGameStarted(int players, std::uint32_t nowMs) {
    // A game started while the last one's return pan still ran had no game over of its own.
    if (gameStartMs_) EndGame(nowMs);
    ++(players == 2 ? unsaved_.twoPlayerGames : unsaved_.onePlayerGames);
    gameStartMs_ = nowMs;
}

void Bookkeeping::OnRound() {
    ++unsaved_.rounds;
}

void Bookkeeping::OnDraw(double drawMs) {
    unsaved_.AddDraw(drawMs);
}

void Bookkeeping::EndGame(std::uint32_t nowMs) {
    if (!gameStartMs_) return;
    unsavedPlayMs_ += std::max(0, TickDiff(nowMs, *gameStartMs_));
    gameStartMs_.reset();
    unsaved_.playSeconds += unsavedPlayMs_ / 1000;
    unsavedPlayMs_ %= 1000;
}

void Bookkeeping::OnGameOver(std::uint32_t nowMs) {
    EndGame(nowMs);
    Save();
}

void Bookkeeping::Close(std::uint32_t nowMs) {
    EndGame(nowMs);
    Save();
    if (file_.empty() || unsaved_.Empty()) return;
    std::string lost;
    const auto add = [&](std::int64_t n, const char* what) {
        if (n != 0) lost += (lost.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    };
    add(unsaved_.coins, "coins");
    add(unsaved_.credits, "credits");
    add(unsaved_.onePlayerGames + unsaved_.twoPlayerGames, "games");
    add(unsaved_.rounds, "rounds");
    add(unsaved_.draws, "draws");
    add(unsaved_.playSeconds, "s of play");
    say_(file_.string() + ": counts not saved and lost at exit: " + lost);
}

void Bookkeeping::Save() {
    if (file_.empty() || unsaved_.Empty()) return;
    const BookkeepingSave save = SaveBookkeeping(file_, [&](BookkeepingText& book) {
        if (book.since.empty()) book.since = since_;
        book.counts.Add(unsaved_);
    });
    switch (save.outcome) {
        case BookkeepingSave::Outcome::Saved:
            unsaved_ = {};
            disk_ = save.saved;
            diskStamp_ = StampOfFile();
            return;
        case BookkeepingSave::Outcome::Refused:
            SayRefused(save.why);
            return;
        case BookkeepingSave::Outcome::Failed:
            if (!failedSaid_)
                say_("the bookkeeping is not saved (" + save.why +
                     "); the game keeps counting and saves at the next coin or game over");
            failedSaid_ = true;
            return;
    }
}

std::optional<std::string> Bookkeeping::Reset(const std::string& date) {
    if (!file_.empty()) {
        const BookkeepingSave save = SaveBookkeeping(file_, [&](BookkeepingText& book) {
            book.since = date;
            book.counts = {};
        });
        if (save.outcome != BookkeepingSave::Outcome::Saved)
            return file_.string() + ": " + save.why + "; the bookkeeping is left as it was";
        disk_ = save.saved;
        diskStamp_ = StampOfFile();
    }
    unsaved_ = {};
    unsavedPlayMs_ = 0;
    since_ = date;
    return std::nullopt;
}

Bookkeeping::Stamp Bookkeeping::StampOfFile() const {
    struct stat st {};
    if (file_.empty() || ::stat(file_.c_str(), &st) != 0) return {};
    return {true, static_cast<std::uintmax_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_ino)};
}

const BookkeepingText& Bookkeeping::OnDisk() const {
    // Another copy may have saved since: a changed file is read again (a refused one stays
    // out of the counts).
    if (!file_.empty()) {
        const Stamp now = StampOfFile();
        if (!(now == diskStamp_)) {
            BookkeepingFile loaded = LoadBookkeeping(file_);
            disk_ = loaded.refused ? BookkeepingText{} : std::move(loaded.book);
            diskStamp_ = now;
        }
    }
    return disk_;
}

BookkeepingView Bookkeeping::View() const {
    const BookkeepingText& disk = OnDisk();
    BookkeepingCounts counts = disk.counts;
    counts.Add(unsaved_);
    BookkeepingView view;
    view.coins = counts.coins;
    view.credits = counts.credits;
    view.onePlayerGames = counts.onePlayerGames;
    view.twoPlayerGames = counts.twoPlayerGames;
    view.rounds = counts.rounds;
    view.draws = counts.draws;
    view.medianDrawMs = counts.MedianDrawMs();
    view.playSeconds = counts.playSeconds;
    view.since = disk.since.empty() ? since_ : disk.since;
    return view;
}

}  // namespace bw
