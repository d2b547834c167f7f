#pragma once
// The records at the cabinet: wires the match's draw, game-over and tally hooks, the players'
// keys and buttons to the records desk and the bookkeeping (bookkeeping.txt beside the history),
// and steps the desk and hands its view to each frame (the match's timers stay as the cabinet has
// them). Lives as long as the main window.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/device.h"
#include "core/events.h"
#include "files/save_queue.h"
#include "game/game_state.h"
#include "game/match.h"
#include "records/bookkeeping.h"
#include "records/records_desk.h"
#include "render/records_overlay.h"
#include "settings/game_settings.h"

namespace bw {

class RecordsStation {
public:
    // Empty folders keep the records in memory only. Reads the table at once (naming skipped
    // lines on standard error).
    // saves: the writer the files are written by.
    RecordsStation(const std::filesystem::path& recordsFolder,
                   const std::filesystem::path& historyFolder, const GameSettings& settings,
                   const GameState& state, const Clock& clock, Match& match, SaveQueue& saves);

    // After the device exists: the panels' fonts and textures (without a font, a message).
    void CreateOverlay(Device& device, const AssetReader& reader);

    // Window events of the main window, before the match sees them (they are not taken away).
    void OnKey(const InputEvent& key);
    void OnMouseButton(const InputEvent& button);

    // Steps the desk and returns the records of this frame.
    const RecordsFrame* Frame();

    // At exit: initials being entered are kept as shown; the bookkeeping is saved with the
    // time of a game under way (the saves are handed to the writer, to be drained).
    void Close();

    RecordsDesk& Desk() { return desk_; }
    Bookkeeping& Books() { return books_; }
    // The operator's reset: the bookkeeping counts from today. `done` gets why it failed.
    void ResetBookkeeping(std::function<void(std::optional<std::string>)> done);
    // The overlay's fonts, once made (null before).
    const OverlayFonts* Fonts() const { return &overlay_.Fonts(); }

private:
    void Gun(int player, GunAction action);

    const GameSettings& settings_;
    const GameState& state_;
    const Clock& clock_;
    RecordsDesk desk_;
    Bookkeeping books_;
    RecordsOverlay overlay_;
    RecordsFrame frame_;
};

}  // namespace bw
