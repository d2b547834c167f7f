// libFuzzer entry: bwd.cfg's reader and the start-up's fallbacks on any bytes. The reader keeps
// its rule (the record as LoadSettingsFromMemory gives it); what the game then plays on can
// always be shown, every key names an input the game knows or none, a file with no line read
// plays on the built-in settings with one message, and every message is one printable line of
// bounded length naming the file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/input_names.h"
#include "settings/settings_at_start.h"
#include "settings/settings_file.h"
#include "settings/usable_settings.h"

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bw::SettingsReading reading = bw::ReadSettingsFromMemory(text);
    Require(reading.settings == bw::LoadSettingsFromMemory(text));
    const bw::SettingsAtStart start = bw::MakeSettingsForStart(reading, "/games/bwd.cfg");
    const bw::GameSettings& s = start.settings;

    bool anyLineRead = false;
    for (int i = 0; i < reading.lineCount && i < bw::kSettingsLineCount; ++i)
        anyLineRead = anyLineRead || reading.used[static_cast<std::size_t>(i)];
    if (!anyLineRead) Require(s == bw::BuiltInSettings() && start.messages.size() == 1);

    Require(s.ResWidth >= bw::kMinResWidth && s.ResWidth <= bw::kMaxResSide);
    Require(s.ResHeight >= bw::kMinResHeight && s.ResHeight <= bw::kMaxResSide);
    Require(s.MaxTexSize >= 1);
    for (const std::int16_t key : {s.KeyP1Cock, s.KeyP1Fire, s.KeyP2Cock, s.KeyP2Fire, s.KeyStart1,
                                   s.KeyStart2, s.KeyCoinUp, s.KeyViewChange, s.KeyExit})
        Require(key == 0 || bw::IsKnownInputCode(key));
    // One line for each of at most 20 settings, the short file, two missing keys and the
    // shared codes.
    Require(start.messages.size() <= 40);
    for (const std::string& message : start.messages) {
        Require(message.find("/games/bwd.cfg") != std::string::npos);
        Require(message.size() < 600);
        for (const char c : message) Require(c >= 0x20 && c < 0x7f);
    }
    return 0;
}
