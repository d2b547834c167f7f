#pragma once
// The "Game Settings" dialog, as behaviour without a window: its fields, filled from
// GameSettings when it opens, the key-capture window, and the two ways out. A second page holds
// the operator's options (options.ini). The windows in platform/imgui draw these fields and
// feed the player's input back in.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/game_options.h"
#include "settings/game_settings.h"
#include "settings/key_capture.h"
#include "settings/settings_file.h"

namespace bw {

inline constexpr std::array<const char*, 5> kResolutionItems = {"320x240", "640x480", "800x600",
                                                                "1024x768", "1600x1200"};
inline constexpr std::array<const char*, 3> kTextureItems = {"Low", "Medium", "High"};
inline constexpr std::array<const char*, 4> kMouseButtonItems = {"Mouse Btn 1", "Mouse Btn 2",
                                                                 "Mouse Btn 3", "Mouse Btn 4"};

// The fields' states. A list position of -1 means nothing is selected.
struct DialogFields {
    std::string resolutionText;  // editable text, e.g. "640x480"
    int textureQuality = -1;     // kTextureItems
    bool antiAlias = false;
    bool music = false;
    bool soundEffects = false;
    bool announcers = false;
    int p1CockButton = -1, p1FireButton = -1, p2CockButton = -1,
        p2FireButton = -1;  // kMouseButtonItems

    friend bool operator==(const DialogFields&, const DialogFields&) = default;
};

// One row of the "Input" group, top to bottom.
struct InputRow {
    const char* label;
    std::string_view tag;             // DefineTarget of its Define button
    int DialogFields::*mouseList;     // the row's mouse-button list, or nullptr
    std::int16_t GameSettings::*key;  // the action's key, shown in words beside Define
};
inline constexpr std::array<InputRow, 9> kInputRows = {{
    {"P1 Cock Gun:", kTagP1Cock, &DialogFields::p1CockButton, &GameSettings::KeyP1Cock},
    {"P1 Fire:", kTagP1Fire, &DialogFields::p1FireButton, &GameSettings::KeyP1Fire},
    {"P2 Cock Gun:", kTagP2Cock, &DialogFields::p2CockButton, &GameSettings::KeyP2Cock},
    {"P2 Fire:", kTagP2Fire, &DialogFields::p2FireButton, &GameSettings::KeyP2Fire},
    {"Start 1:", kTagStart1, nullptr, &GameSettings::KeyStart1},
    {"Start 2:", kTagStart2, nullptr, &GameSettings::KeyStart2},
    {"Coin:", kTagCoinUp, nullptr, &GameSettings::KeyCoinUp},
    {"Change Views:", kTagViewChange, nullptr, &GameSettings::KeyViewChange},
    {"Exit:", kTagExitKey, nullptr, &GameSettings::KeyExit},
}};

// What an Input row shows beside its Define button: the action's key or controller input in
// words ("A", "Escape", "Pad 1 Button 3"), "(none)" for no key.
std::string InputRowKeyText(const InputRow& row, const GameSettings& settings);

// What the options page's service-input row shows beside its Define button.
std::string ServiceInputText(const GameOptions& options);

// "640x480": both numbers in decimal without blanks, joined by "x".
std::string FormatResolution(float width, float height);

// MaxTexSize / 256 - 1 rounded to nearest, ties to even: 256 -> 0, 512 -> 1, 768 -> 2,
// 320 -> 0, 640 -> 2; a result outside the list (0 -> -1 among them) shows no selection.
int TexturePositionFromSize(double maxTexSize);

// The dialog's fields as the settings fill them when it opens.
DialogFields DialogFieldsFrom(const GameSettings& settings);

// What "&Save and Exit" hands to SaveSettingsFile.
SettingsDialogValues ValuesToSave(const DialogFields& fields);

// The whole dialog: its fields, the capture window, and how the run ends.
class SettingsDialog {
public:
    enum class Outcome { Open, Saved, Exited };
    enum class Page { Settings, Options };

    // programFolder: where bwd.cfg and options.ini are saved. options: as read at start from
    // optionsReadFile (empty: options.ini in programFolder), whose text a save keeps.
    SettingsDialog(std::filesystem::path programFolder, GameSettings& settings,
                   const GameOptions& options = {}, std::filesystem::path optionsReadFile = {});

    DialogFields& Fields() { return fields_; }
    KeyCapture& Define() { return keyCapture_; }
    const GameSettings& Settings() const { return settings_; }
    // The options page's fields edit these directly.
    GameOptions& Options() { return options_; }

    // The button between the two pages.
    Page ShownPage() const { return page_; }
    void ShowPage(Page page) { page_ = page; }

    // "&Save and Exit": SaveSettingsFile with the fields and the key codes, then options.ini when
    // an option changed (keeping the file's notes and unknown lines). When either refuses, the
    // dialog stays open and SaveError() holds the reason; that file is left as it was.
    void SaveAndExit();
    // "&Exit" and the close box: nothing is written.
    void Exit() { outcome_ = Outcome::Exited; }

    Outcome State() const { return outcome_; }
    const std::optional<std::string>& SaveError() const { return saveError_; }
    // Any edit of the resolution text clears a shown save error.
    void ClearSaveError() { saveError_.reset(); }

private:
    std::filesystem::path programFolder_;
    GameSettings& settings_;
    const GameOptions loadedOptions_;
    GameOptions options_;
    std::filesystem::path optionsReadFile_;
    DialogFields fields_;
    KeyCapture keyCapture_;
    Page page_ = Page::Settings;
    Outcome outcome_ = Outcome::Open;
    std::optional<std::string> saveError_;
};

}  // namespace bw
