/*
 * Builds the records desk and the bookkeeping over files in the given folders and loads both. It
 * then registers lambdas on the match's draw, game-over and tally hooks, which forward each event
 * with the clock's tick and a local date or time. Player keys and mouse buttons reach the desk
 * only in attract mode. Frame steps the desk and refreshes the view it hands out each frame. Close
 * gives the desk a last step, then closes it and the bookkeeping, in that order.
 */
#include "app/records_station.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "app/say.h"
#include "records/bookkeeping_file.h"
#include "records/records_files.h"

namespace bw {
namespace {

// The local wall-clock time as strftime formats it (the date of an entry, the time of a draw).
std::string LocalTime(const char* format) {
    // localtime_r fills the local tm, not a static buffer shared with other callers.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

std::filesystem::path FileIn(const std::filesystem::path& folder, const char* name) {
    // An empty folder gives an empty path, which the desk and bookkeeping get in place of a file
    // name. Otherwise the name is joined below the folder, so "r" and "x" give "r/x".
    return folder.empty() ? folder : folder / name;
}

}  // namespace

RecordsStation::RecordsStation(const std::filesystem::path& recordsFolder,
                               const std::filesystem::path& historyFolder,
                               const GameSettings& settings, const GameState& state,
                               const Clock& clock, Match& match, SaveQueue& saves)
    : settings_(settings),
      state_(state),
      clock_(clock),
      desk_(FileIn(recordsFolder, kRecordsFileName), FileIn(historyFolder, kHistoryFileName), Say,
            &saves),
      books_(
          FileIn(historyFolder, kBookkeepingFileName), Say, [] { return LocalTime("%Y-%m-%d"); },
          &saves) {
    // Both tables are read before the hooks are wired, so no match event reaches a table that is
    // not loaded yet.
    desk_.Load();
    books_.Load();
    match.SetDrawHook([this](const DrawResult& draw) {
        books_.OnDraw(draw.drawMs);
        desk_.OnDraw(draw, LocalTime("%Y-%m-%dT%H:%M:%S"));
    });
    match.SetGameOverHook([this] {
        books_.OnGameOver(clock_.TickMs());
        desk_.OnGameOver(clock_.TickMs(), state_.match.PlayerCount, LocalTime("%Y-%m-%d"));
    });
    match.SetTallyHook([this](Tally what) {
        // Each tally becomes one bookkeeping call; a game start also carries its player count and
        // the tick it began on.
        switch (what) {
            case Tally::Coin:
                return books_.OnCoin();
            case Tally::Credit:
                return books_.OnCredit();
            case Tally::OnePlayerGame:
                return books_.OnGameStarted(1, clock_.TickMs());
            case Tally::TwoPlayerGame:
                return books_.OnGameStarted(2, clock_.TickMs());
            case Tally::Round:
                return books_.OnRound();
        }
    });
    // The frame points at the member overlay, so the pointer stays valid for as long as the
    // station lives.
    frame_.overlay = &overlay_;
}

void RecordsStation::CreateOverlay(Device& device, const AssetReader& reader) {
    if (auto why = overlay_.Create(device, reader, settings_.ResWidth, settings_.ResHeight))
        Say(*why);
}

void RecordsStation::Gun(int player, GunAction action) {
    desk_.OnGun(player, action, clock_.TickMs());
}

void RecordsStation::OnKey(const InputEvent& key) {
    if (!state_.AttractMode) return;
    if (key.down) {
        // A held cock key steps on with the key's repeat; fire counts once per press.
        if (key.code == settings_.KeyP1Cock) {
            Gun(1, GunAction::Cock);
        } else if (key.code == settings_.KeyP2Cock) {
            Gun(2, GunAction::Cock);
        } else if (key.repeat) {
            return;
        } else if (key.code == settings_.KeyP1Fire) {
            Gun(1, GunAction::Fire);
        } else if (key.code == settings_.KeyP2Fire) {
            Gun(2, GunAction::Fire);
        }
        return;
    }
    // The keys the match acts on when released without a modifier.
    if (key.shift == 0 && (key.code == settings_.KeyCoinUp || key.code == settings_.KeyStart1 ||
                           key.code == settings_.KeyStart2))
        desk_.OnCoinOrStart(clock_.TickMs());
}

void RecordsStation::OnMouseButton(const InputEvent& button) {
    // Only presses count; a gun action follows only when GunOfButton finds the button bound to a
    // player in the settings.
    if (!state_.AttractMode || !button.down) return;
    if (const auto gun = GunOfButton(settings_, button.button)) Gun(gun->player, gun->action);
}

const RecordsFrame* RecordsStation::Frame() {
    // One tick feeds both the step and the view, so within a frame they agree on the time.
    const std::uint32_t now = clock_.TickMs();
    desk_.Tick(now, state_.AttractMode);
    frame_.view = desk_.View(now);
    return &frame_;
}

void RecordsStation::ResetBookkeeping(std::function<void(std::optional<std::string>)> done) {
    books_.Reset(LocalTime("%Y-%m-%d"), std::move(done));
}

void RecordsStation::Close() {
    // The last step is taken with attract mode off, before the desk closes; the bookkeeping closes
    // with the current tick.
    desk_.Tick(clock_.TickMs(), false);
    desk_.Close();
    books_.Close(clock_.TickMs());
}

}  // namespace bw
