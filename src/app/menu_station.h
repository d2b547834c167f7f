#pragma once
// The operator's menu at the cabinet: opens it on the service input in attract mode, hands it
// every input of the main window while it is open (and the release of whatever it took the
// press of), plays the sound test on the cabinet's channels, shows the records' figures, and
// saves the options it changed when it closes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/event_trace.h"
#include "app/operator_menu.h"
#include "app/records_station.h"
#include "core/sound_channels.h"
#include "files/save_queue.h"
#include "settings/game_options.h"
#include "settings/game_settings.h"

namespace bw {

class MenuStation {
public:
    struct Parts {
        const GameSettings& settings;
        SoundChannels& sound;
        RecordsStation& records;
        EventTrace& trace;
        std::filesystem::path programFolder;
        // Where changed options are saved: the file read at start and the one to write
        // (options_file.h). An empty save file keeps them for this run only.
        std::filesystem::path optionsReadFile, optionsSaveFile;
        // Puts options in force at once (volumes, coins, cues).
        std::function<void(const GameOptions&)> applyOptions;
        // The writer the options are saved by.
        SaveQueue& saves;
    };
    explicit MenuStation(Parts parts);

    // An input of the main window; true when the menu took it. inForce: the options now in
    // force; attract: the cabinet waits for players (the only time the menu opens).
    bool TakeInput(const MenuInput& input, std::uint32_t nowMs, const GameOptions& inForce,
                   bool attract);
    // Once a frame, before the records step: the input test's hold to leave.
    void Tick(std::uint32_t nowMs) { menu_.Tick(nowMs); }
    // The page to draw over this frame, or null while the menu is closed.
    const MenuView* View();
    // The volumes in force, whenever they change (and once at start): a sound test's cue
    // playing now is heard at its group's new volume at once.
    void VolumesChanged(const SoundVolumes& volumes);

    const OperatorMenu& Menu() const { return menu_; }

private:
    void PlayTestSound(const TestSound& sound);
    void StopTestSounds();
    void Closed();

    Parts parts_;
    // The options file to read the kept lines from; touched by the options' saves alone.
    std::shared_ptr<std::filesystem::path> optionsReadFile_;
    OperatorMenu menu_;
    MenuView view_;
    SoundVolumes volumes_;
    std::optional<SoundGroup> testCueGroup_;  // what the sound test plays on the cue channel
    bool testMusic_ = false;
    // Inputs the menu took the press of, until their release (which is the menu's too).
    std::vector<std::pair<MenuInput::Kind, int>> held_;
};

}  // namespace bw
