#include "app/menu_station.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/say.h"
#include "core/sound_files.h"
#include "settings/options_file.h"

namespace bw {
namespace {

// The bookkeeping page's figures.
std::vector<MenuLine> BookkeepingLines(const BookkeepingView& books) {
    const auto count = [](std::int64_t n) { return std::to_string(n); };
    char median[32] = "-";
    if (books.medianDrawMs) std::snprintf(median, sizeof median, "%.0f ms", *books.medianDrawMs);
    char played[48];
    std::snprintf(played, sizeof played, "%lld h %02lld min %02lld s",
                  static_cast<long long>(books.playSeconds / 3600),
                  static_cast<long long>(books.playSeconds / 60 % 60),
                  static_cast<long long>(books.playSeconds % 60));
    return {{.label = "Coins", .value = count(books.coins)},
            {.label = "Credits given", .value = count(books.credits)},
            {.label = "One-player games", .value = count(books.onePlayerGames)},
            {.label = "Two-player games", .value = count(books.twoPlayerGames)},
            {.label = "Rounds", .value = count(books.rounds)},
            {.label = "Draws on record", .value = count(books.draws)},
            {.label = "Median draw", .value = median},
            {.label = "Play time", .value = played},
            {.label = "Counted since", .value = books.since.empty() ? "-" : books.since}};
}

}  // namespace

MenuStation::MenuStation(Parts parts)
    : parts_(std::move(parts)),
      optionsReadFile_(std::make_shared<std::filesystem::path>(parts_.optionsReadFile)),
      menu_(parts_.settings,
            OperatorMenuHost{
                .applyOptions = parts_.applyOptions,
                .playSound = [this](const TestSound& sound) { PlayTestSound(sound); },
                .stopSounds = [this] { StopTestSounds(); },
                .bookkeeping = [this] { return BookkeepingLines(parts_.records.Books().View()); },
                .resetBookkeeping =
                    [this](OperatorMenuHost::Done done) {
                        parts_.records.ResetBookkeeping(std::move(done));
                    },
                .tableEntries = [this] { return parts_.records.Desk().Table().Entries().size(); },
                .clearTable =
                    [this](OperatorMenuHost::Done done) {
                        parts_.records.Desk().ClearTable(std::move(done));
                    },
                .trace = [this](const std::string& event) { parts_.trace.Write("menu", event); },
            }) {}

bool MenuStation::TakeInput(const MenuInput& input, std::uint32_t nowMs, const GameOptions& inForce,
                            bool attract) {
    // An input pressed while the menu was open is the menu's until it is released: the Escape
    // that closes the menu must not reach the match as the exit key's release.
    const std::pair<MenuInput::Kind, int> which{input.kind, input.code};
    const auto held = std::find(held_.begin(), held_.end(), which);
    if (!menu_.IsOpen() && !input.down && held != held_.end()) {
        held_.erase(held);
        return true;
    }
    if (!menu_.IsOpen()) {
        const bool service = input.kind != MenuInput::Kind::MouseButton && input.down &&
                             !input.repeat && input.code == inForce.serviceInput;
        if (!service || !attract) return false;
        menu_.Open(inForce, nowMs);
    } else if (menu_.OnInput(input, nowMs)) {
        Closed();
    }
    if (input.down && held == held_.end()) held_.push_back(which);
    if (!input.down && held != held_.end()) held_.erase(held);
    return true;
}

const MenuView* MenuStation::View() {
    if (!menu_.IsOpen()) return nullptr;
    view_ = menu_.View();
    return &view_;
}

void MenuStation::VolumesChanged(const SoundVolumes& volumes) {
    volumes_ = volumes;
    if (testCueGroup_) parts_.sound.SetChannelGain(Channel::Cue, volumes_.Gain(*testCueGroup_));
}

// Each cue on its own channel, at its group's volume, whatever bwd.cfg switches off: the
// operator hears what the cabinet would play. The music starts and stops in turn.
void MenuStation::PlayTestSound(const TestSound& sound) {
    SoundChannels& channels = parts_.sound;
    if (sound.channel == Channel::Music && testMusic_) {
        channels.StopMP3(Channel::Music);
        testMusic_ = false;
        return;
    }
    channels.SetChannelGain(sound.channel, volumes_.Gain(sound.group));
    const std::string folder = parts_.programFolder.string();
    channels.LoadMP3(sound.channel, sound.group == SoundGroup::Music
                                        ? MusicPath(folder)
                                        : SoundFxPath(folder, sound.file));
    channels.PlayMP3(sound.channel);
    if (sound.channel == Channel::Cue) testCueGroup_ = sound.group;
    if (sound.channel == Channel::Music) testMusic_ = true;
}

void MenuStation::StopTestSounds() {
    for (const Channel channel : {Channel::Cue, Channel::P1Cock, Channel::P1Shot})
        parts_.sound.StopMP3(channel);
    if (testMusic_) parts_.sound.StopMP3(Channel::Music);
    testMusic_ = false;
    testCueGroup_.reset();
}

// Options changed in the menu are saved as it closes; a file that cannot be written is said,
// and the options stay in force for this run. The file read (for the lines it keeps) is the
// save file once a save has written it; only saves touch that, in their order.
void MenuStation::Closed() {
    parts_.applyOptions(menu_.Options());
    if (!menu_.OptionsChanged() || parts_.optionsSaveFile.empty()) return;
    parts_.saves.Post(
        {parts_.optionsSaveFile.string(), "the operator's options",
         [readFile = optionsReadFile_, saveFile = parts_.optionsSaveFile,
          options = menu_.Options()]() -> SaveOutcome {
             std::error_code ignored;  // a folder that cannot be made is said by the save below
             std::filesystem::create_directories(saveFile.parent_path(), ignored);
             if (auto why = SaveOptions(*readFile, saveFile, options))
                 return [why = *why] { Say(why); };
             *readFile = saveFile;
             return {};
         }});
}

}  // namespace bw
