/*
 * Keeps one running copy's bookkeeping counts and moves them into the shared file through jobs
 * posted on saves_, which is the caller's queue or this object's own savesInPlace_. The counting
 * methods add into unsaved_. Save and Reset hand those counts to a job whose body works only with
 * held_ and the file. That job returns a callable that updates handed_, heldAfterLastSave_, disk_
 * and diskStamp_. View adds together the file's counts, what failed saves still hold, the counts
 * still being written and the unsaved ones, so the figures shown neither drop nor double while a
 * save is under way.
 */
#include "records/bookkeeping.h"

#include <sys/stat.h>

#include <utility>

#include "core/clock.h"

namespace bw {
namespace {

// "2 coins, 1 credits, 1 games": the counts that are not zero.
std::string CountsNamed(const BookkeepingCounts& counts) {
    // All counts zero give an empty string; each count that is not zero is joined with ", ", e.g.
    // 3 coins and 2 rounds give "3 coins, 2 rounds".
    std::string named;
    const auto add = [&](std::int64_t n, const char* what) {
        if (n != 0) named += (named.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    };
    add(counts.coins, "coins");
    add(counts.credits, "credits");
    // One-player and two-player games are named together: 1 and 2 give "3 games".
    add(counts.onePlayerGames + counts.twoPlayerGames, "games");
    add(counts.rounds, "rounds");
    add(counts.draws, "draws");
    add(counts.playSeconds, "s of play");
    return named;
}

}  // namespace

Bookkeeping::Bookkeeping(std::filesystem::path file, std::function<void(const std::string&)> say,
                         std::function<std::string()> today, SaveQueue* saves)
    : file_(std::move(file)),
      say_(std::move(say)),
      today_(std::move(today)),
      saves_(saves ? *saves : savesInPlace_) {}

void Bookkeeping::Load() {
    // The date taken at load is used only when the file names none; without a today function it
    // stays empty.
    since_ = today_ ? today_() : "";
    if (file_.empty()) return;
    BookkeepingFile loaded = LoadBookkeeping(file_);
    // A refused file is said, and its book stays empty; later saves read it again, find it refused
    // and leave it.
    if (loaded.refused) SayRefused(*loaded.refused);
    for (const std::string& bad : loaded.book.bad) say_(file_.string() + " " + bad);
    diskStamp_ = StampOf(file_);
    disk_ = std::move(loaded.book);
}

void Bookkeeping::SayRefused(const std::string& why) {
    // Said once per run, however many loads or saves are refused.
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
    // Any player count other than 2 is taken as a one-player game.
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
    // A negative tick difference counts as 0. Whole seconds go to playSeconds and the rest waits
    // for the next game: 700 ms left over plus a 2500 ms game gives 3200, so 3 s are added and 200
    // ms kept.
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
    if (file_.empty()) return;
    // Posted after Save's job, so it sees held_ as that save left it; the shared_ptr keeps held_
    // alive inside the job. A non-empty held_ makes the returned callable name the lost counts.
    saves_.Post({file_.string(), "the counts held for the next save",
                 [this, held = held_, file = file_]() -> SaveOutcome {
                     if (held->Empty()) return {};
                     return [this, line = file.string() + ": counts not saved and lost at exit: " +
                                          CountsNamed(*held)] { say_(line); };
                 }});
}

// The counts not handed to a save yet go to the writer; a save that fails holds them for the
// next one.
void Bookkeeping::Save() {
    // Nothing is posted when the counts live in memory only or nothing was counted.
    if (file_.empty() || unsaved_.Empty()) return;
    // unsaved_ is emptied at once so counting goes on into fresh counts; handed_ keeps the copy so
    // View still adds it until the save is done.
    const BookkeepingCounts hand = std::exchange(unsaved_, {});
    handed_.push_back(hand);
    saves_.Post({file_.string(), CountsNamed(hand),
                 [this, hand, held = held_, file = file_, since = since_]() -> SaveOutcome {
                     // Added before the write, so a failed write keeps these counts together with
                     // those of earlier failed saves, and the next save's change adds them all.
                     held->Add(hand);
                     BookkeepingSave save = SaveBookkeeping(file, [&](BookkeepingText& book) {
                         // The file's own date wins; this copy's since_ fills in only a file that
                         // has none.
                         if (book.since.empty()) book.since = since;
                         book.counts.Add(*held);
                     });
                     if (save.outcome == BookkeepingSave::Outcome::Saved) *held = {};
                     return [this, save = std::move(save), heldNow = *held, stamp = StampOf(file)] {
                         // Each completion removes the oldest handed count, so completions must
                         // come back in the order the saves were posted.
                         handed_.pop_front();
                         heldAfterLastSave_ = heldNow;
                         switch (save.outcome) {
                             case BookkeepingSave::Outcome::Saved:
                                 disk_ = save.saved;
                                 diskStamp_ = stamp;
                                 return;
                             case BookkeepingSave::Outcome::Refused:
                                 SayRefused(save.why);
                                 return;
                             case BookkeepingSave::Outcome::Failed:
                                 // The failure is said only once per run; later failures stay
                                 // quiet.
                                 if (!failedSaid_)
                                     say_("the bookkeeping is not saved (" + save.why +
                                          "); the game keeps counting and saves at the next "
                                          "coin or game over");
                                 failedSaid_ = true;
                                 return;
                         }
                     };
                 }});
}

void Bookkeeping::Reset(const std::string& date,
                        std::function<void(std::optional<std::string>)> done) {
    // The counts so far are what the reset empties; kept for the next save if it fails.
    const BookkeepingCounts hand = std::exchange(unsaved_, {});
    // The part of a second of play not yet counted is emptied along with the rest.
    unsavedPlayMs_ = 0;
    // In memory only there is nothing to write: since_ changes at once and done is called before
    // Reset returns.
    if (file_.empty()) {
        since_ = date;
        done(std::nullopt);
        return;
    }
    // While this is above zero, View uses disk_ and does not read the file again.
    ++resetsUnderway_;
    saves_.Post(
        {file_.string(), "the operator's reset of the counts",
         [this, hand, date, done = std::move(done), held = held_, file = file_]() -> SaveOutcome {
             BookkeepingSave save = SaveBookkeeping(file, [&](BookkeepingText& book) {
                 book.since = date;
                 // Only the date and the counts are replaced; the unknown lines of the file are
                 // kept.
                 book.counts = {};
             });
             // A written reset empties what failed saves held as well. On failure the emptied
             // counts join held_, so the next save still adds them.
             if (save.outcome == BookkeepingSave::Outcome::Saved)
                 *held = {};
             else
                 held->Add(hand);
             return [this, save = std::move(save), heldNow = *held, date, done,
                     stamp = StampOf(file)] {
                 --resetsUnderway_;
                 heldAfterLastSave_ = heldNow;
                 if (save.outcome != BookkeepingSave::Outcome::Saved) {
                     // since_ and disk_ stay as they were, so nothing appears changed.
                     done(file_.string() + ": " + save.why + "; the bookkeeping is left as it was");
                     return;
                 }
                 disk_ = save.saved;
                 diskStamp_ = stamp;
                 since_ = date;
                 done(std::nullopt);
             };
         }});
}

Bookkeeping::Stamp Bookkeeping::StampOf(const std::filesystem::path& file) {
    struct stat st {};
    // A missing or unreadable file gives the default stamp, which equals the stamp set at
    // construction.
    if (file.empty() || ::stat(file.c_str(), &st) != 0) return {};
    // Seconds and nanoseconds are joined: 5 s and 250 ns give 5000000250.
    return {true, static_cast<std::uintmax_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_ino)};
}

const BookkeepingText& Bookkeeping::OnDisk() const {
    // Another copy may have saved since: a changed file is read again (a refused one stays
    // out of the counts).
    if (!file_.empty()) {
        const Stamp now = StampOf(file_);
        // Any change of existence, size, modification time or inode reads the file again; a file
        // replaced by rename gets a new inode.
        if (!(now == diskStamp_)) {
            BookkeepingFile loaded = LoadBookkeeping(file_);
            // A refused file counts as empty text rather than keeping the previous text.
            disk_ = loaded.refused ? BookkeepingText{} : std::move(loaded.book);
            diskStamp_ = now;
        }
    }
    return disk_;
}

BookkeepingView Bookkeeping::View() const {
    // While a save of this copy is being written the file may or may not hold its counts yet:
    // the text the last save left is used then.
    const bool saving = !handed_.empty() || resetsUnderway_ > 0;
    // A save under way may have half reached the file, so the text the last completed save left is
    // used instead.
    const BookkeepingText& disk = saving ? disk_ : OnDisk();
    BookkeepingCounts counts = disk.counts;
    // What failed saves hold, the counts still being written and the unsaved ones are each added
    // once, so none is shown twice.
    counts.Add(heldAfterLastSave_);
    for (const BookkeepingCounts& handed : handed_) counts.Add(handed);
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
    // The file's date wins over this copy's load date.
    view.since = disk.since.empty() ? since_ : disk.since;
    return view;
}

}  // namespace bw
