#include "settings/settings_dialog_state.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "core/input_names.h"
#include "settings/options_file.h"
#include "settings/options_text.h"

namespace bw {
namespace {

std::string FormatFloat(float value) {
    char digits[32];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, r.ptr);
}

// A stored index shown in a list of itemCount items; -1 (no selection) when outside it.
int ListPosition(double index, int itemCount) {
    if (!(index >= 0 && index < itemCount)) return -1;
    return static_cast<int>(index);
}

}  // namespace

std::string FormatResolution(float width, float height) {
    return FormatFloat(width) + "x" + FormatFloat(height);
}

int TexturePositionFromSize(double maxTexSize) {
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

FrmCfgControls LoadFrmCfg(const GameSettings& s) {
    FrmCfgControls c;
    c.cmbRes = FormatResolution(s.ResWidth, s.ResHeight);
    c.cmbMaxTexSize = TexturePositionFromSize(s.MaxTexSize);
    c.chkalpha = s.AntiAlias;
    c.chkAnnouncers = s.AnnouncersOn;
    c.chksoundfx = s.SoundFxOn;
    c.chkMusic = s.MusicOn;
    const int buttons = static_cast<int>(kMouseButtonItems.size());
    c.cmbp1cock = ListPosition(s.BtnP1Cock, buttons);
    c.cmbp1fire = ListPosition(s.BtnP1Fire, buttons);
    c.cmbp2cock = ListPosition(s.BtnP2Cock, buttons);
    c.cmbp2fire = ListPosition(s.BtnP2Fire, buttons);
    return c;
}

SettingsDialogValues ValuesToSave(const FrmCfgControls& c) {
    SettingsDialogValues v;
    v.resolutionText = c.cmbRes;
    v.texturePosition = c.cmbMaxTexSize;
    v.antiAlias = c.chkalpha;
    v.announcers = c.chkAnnouncers;
    v.soundFx = c.chksoundfx;
    v.music = c.chkMusic;
    v.btnP1Cock = c.cmbp1cock;
    v.btnP1Fire = c.cmbp1fire;
    v.btnP2Cock = c.cmbp2cock;
    v.btnP2Fire = c.cmbp2fire;
    return v;
}

SettingsDialog::SettingsDialog(std::filesystem::path programFolder, GameSettings& settings,
                               const GameOptions& options, std::filesystem::path optionsReadFile)
    : programFolder_(std::move(programFolder)),
      settings_(settings),
      loadedOptions_(options),
      options_(options),
      optionsReadFile_(optionsReadFile.empty() ? programFolder_ / kOptionsFileName
                                               : std::move(optionsReadFile)),
      controls_(LoadFrmCfg(settings)),
      frmDefine_(settings, &options_) {}

void SettingsDialog::SaveAndExit() {
    saveError_ = savecfg(programFolder_, ValuesToSave(controls_), settings_);
    // Options nobody changed leave the file alone (a read-only one too).
    if (!saveError_ && options_ != loadedOptions_)
        saveError_ = SaveOptions(optionsReadFile_, programFolder_ / kOptionsFileName, options_);
    if (!saveError_) outcome_ = Outcome::Saved;
}

}  // namespace bw
