/*
 * Turns GameSettings into the dialog's field states when it opens, and turns those fields back
 * into the values SaveSettingsFile writes. SettingsDialog holds a reference to the live settings.
 * It also keeps the options as loaded beside an edited copy, which the key-capture window shares.
 * A save writes bwd.cfg first, and writes options.ini only after that succeeds and the options
 * differ from the loaded ones.
 */
#include "settings/settings_dialog_state.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "core/input_names.h"
#include "settings/options_file.h"
#include "settings/options_text.h"

namespace bw {
namespace {

// std::to_chars with no format gives the shortest text that reads back to the same float, so 640
// becomes "640" and 0.5 becomes "0.5".
std::string FormatFloat(float value) {
    char digits[32];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, r.ptr);
}

// A stored index shown in a list of itemCount items; -1 (no selection) when outside it.
int ListPosition(double index, int itemCount) {
    // The test is written negated so that NaN, which fails every comparison, also gives -1; index
    // 3 among 3 items gives -1, and 2.0 gives 2.
    if (!(index >= 0 && index < itemCount)) return -1;
    return static_cast<int>(index);
}

}  // namespace

std::string FormatResolution(float width, float height) {
    return FormatFloat(width) + "x" + FormatFloat(height);
}

int TexturePositionFromSize(double maxTexSize) {
    // 1024 gives 3.0, which lies outside the three texture items and so shows no selection.
    const double position = std::nearbyint(maxTexSize / 256.0 - 1.0);  // ties to even
    return ListPosition(position, static_cast<int>(kTextureItems.size()));
}

std::string InputRowKeyText(const InputRow& row, const GameSettings& settings) {
    const std::string name = InputName(settings.*row.key);
    return name.empty() ? "(none)" : name;
}

std::string ServiceInputText(const GameOptions& options) {
    const std::string name = InputName(options.serviceInput);
    return name.empty() ? "(none)" : name;
}

DialogFields DialogFieldsFrom(const GameSettings& s) {
    DialogFields c;
    c.resolutionText = FormatResolution(s.ResWidth, s.ResHeight);
    c.textureQuality = TexturePositionFromSize(s.MaxTexSize);
    c.antiAlias = s.AntiAlias;
    c.announcers = s.AnnouncersOn;
    c.soundEffects = s.SoundFxOn;
    c.music = s.MusicOn;
    // Stored button numbers outside 0..3 leave their list with no selection.
    const int buttons = static_cast<int>(kMouseButtonItems.size());
    c.p1CockButton = ListPosition(s.BtnP1Cock, buttons);
    c.p1FireButton = ListPosition(s.BtnP1Fire, buttons);
    c.p2CockButton = ListPosition(s.BtnP2Cock, buttons);
    c.p2FireButton = ListPosition(s.BtnP2Fire, buttons);
    return c;
}

SettingsDialogValues ValuesToSave(const DialogFields& c) {
    SettingsDialogValues v;
    v.resolutionText = c.resolutionText;
    v.texturePosition = c.textureQuality;
    v.antiAlias = c.antiAlias;
    v.announcers = c.announcers;
    v.soundFx = c.soundEffects;
    v.music = c.music;
    v.btnP1Cock = c.p1CockButton;
    v.btnP1Fire = c.p1FireButton;
    v.btnP2Cock = c.p2CockButton;
    v.btnP2Fire = c.p2FireButton;
    return v;
}

// optionsReadFile_ builds on programFolder_, which is declared earlier and so is already set;
// keyCapture_ takes &options_, also initialised before it.
SettingsDialog::SettingsDialog(std::filesystem::path programFolder, GameSettings& settings,
                               const GameOptions& options, std::filesystem::path optionsReadFile)
    : programFolder_(std::move(programFolder)),
      settings_(settings),
      loadedOptions_(options),
      options_(options),
      optionsReadFile_(optionsReadFile.empty() ? programFolder_ / kOptionsFileName
                                               : std::move(optionsReadFile)),
      fields_(DialogFieldsFrom(settings)),
      keyCapture_(settings, &options_) {}

void SettingsDialog::SaveAndExit() {
    // The key codes are not in the fields: SaveSettingsFile takes them from settings_, which the
    // capture window edits, and stores the resolution there only on success.
    saveError_ = SaveSettingsFile(programFolder_, ValuesToSave(fields_), settings_);
    // Options nobody changed leave the file alone (a read-only one too).
    if (!saveError_ && options_ != loadedOptions_)
        saveError_ = SaveOptions(optionsReadFile_, programFolder_ / kOptionsFileName, options_);
    // On any refusal the outcome stays Open, so the dialog remains up with the reason shown.
    if (!saveError_) outcome_ = Outcome::Saved;
}

}  // namespace bw
