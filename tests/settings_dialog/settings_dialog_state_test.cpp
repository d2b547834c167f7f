// The dialog's behaviour without a window: the load step, key capture and the two ways out.
#include "settings/settings_dialog_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "settings/key_capture.h"
#include "settings/options_file.h"
#include "settings/settings_file.h"

namespace bw {
namespace {

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
    // Binary mode keeps the bytes exactly as stored, so comparisons against expected text see
    // every line ending unchanged.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One row of the load-step table: a settings record and the DialogFields that DialogFieldsFrom
// must build from it.
struct LoadCase {
    const char* name;
    GameSettings settings;
    DialogFields expected;
};

// Test listings show the case by its name, not as a dump of its bytes.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class LoadStepTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadStepTest, FillsControlsFromSettings) {
    // The comparison relies on DialogFields' operator== covering every field the cases set.
    EXPECT_EQ(DialogFieldsFrom(GetParam().settings), GetParam().expected);
}

// Any field not set here keeps its DialogFields default, and the four mouse buttons default to 0,
// so each case only spells out what differs.
DialogFields Controls(std::string res, int texture, int b1 = 0, int b2 = 0, int b3 = 0,
                      int b4 = 0) {
    DialogFields c;
    c.resolutionText = std::move(res);
    c.textureQuality = texture;
    c.p1CockButton = b1;
    c.p1FireButton = b2;
    c.p2CockButton = b3;
    c.p2FireButton = b4;
    return c;
}

// Each row's name becomes the test's suffix through the lambda at the end, so names must be unique
// and usable as identifiers. The texture cases pin the size-to-index mapping: 256 gives 0, 512
// gives 1, 768 gives 2, while 1024 and -256 both give -1.
INSTANTIATE_TEST_SUITE_P(
    Records, LoadStepTest,
    testing::Values(
        LoadCase{"NoFile", LoadSettingsFromMemory(std::nullopt), Controls("0x0", -1)},
        LoadCase{"Low",
                 {.ResWidth = 1024, .ResHeight = 768, .MaxTexSize = 256},
                 Controls("1024x768", 0)},
        LoadCase{"Medium",
                 {.ResWidth = 800, .ResHeight = 600, .MaxTexSize = 512},
                 Controls("800x600", 1)},
        LoadCase{"High",
                 {.ResWidth = 1600, .ResHeight = 1200, .MaxTexSize = 768},
                 Controls("1600x1200", 2)},
        // Sizes clamped to a small screen's width: 320 / 256 - 1 = 0.25, 640 / 256 - 1 = 1.5.
        LoadCase{"ClampedTo320", LoadSettingsFromMemory("320\n240\n2\n"),
                 [] {
                     // The record loaded from those three lines is expected to show every mouse
                     // button as 2 and all four switches on, with texture index 0.
                     auto c = Controls("320x240", 0, 2, 2, 2, 2);
                     c.antiAlias = c.announcers = c.soundEffects = c.music = true;
                     return c;
                 }()},
        LoadCase{"ClampedTo640",
                 {.ResWidth = 640, .ResHeight = 480, .MaxTexSize = 640},
                 Controls("640x480", 2)},
        LoadCase{"TextureBeyondList",
                 {.ResWidth = 1920, .ResHeight = 1080, .MaxTexSize = 1024},
                 Controls("1920x1080", -1)},
        LoadCase{"NegativeTexture", {.MaxTexSize = -256}, Controls("0x0", -1)},
        LoadCase{"MouseButtonsOutsideList",
                 {.BtnP1Cock = 4, .BtnP1Fire = -1, .BtnP2Cock = 3, .BtnP2Fire = -7},
                 Controls("0x0", -1, -1, -1, 3, -1)},
        LoadCase{"EachMouseListItsOwnButton",
                 {.BtnP1Cock = 0, .BtnP1Fire = 1, .BtnP2Cock = 2, .BtnP2Fire = 3},
                 Controls("0x0", -1, 0, 1, 2, 3)},
        LoadCase{"FractionalResolution",
                 {.ResWidth = 1280.5f, .ResHeight = 720},
                 Controls("1280.5x720", -1)},
        LoadCase{"AnnouncersOnly",
                 {.AnnouncersOn = true},
                 [] {
                     // Each switch case sets one setting and expects exactly one matching field,
                     // so a crossed wire between switches would fail here.
                     auto c = Controls("0x0", -1);
                     c.announcers = true;
                     return c;
                 }()},
        LoadCase{"SoundFxAndAntiAlias",
                 {.AntiAlias = true, .SoundFxOn = true},
                 [] {
                     auto c = Controls("0x0", -1);
                     c.antiAlias = c.soundEffects = true;
                     return c;
                 }()},
        LoadCase{"MusicOnly",
                 {.MusicOn = true},
                 [] {
                     auto c = Controls("0x0", -1);
                     c.music = true;
                     return c;
                 }()}),
    [](const testing::TestParamInfo<LoadCase>& row) { return std::string(row.param.name); });

// Each tag with the one setting it names.
struct TagCase {
    // Pointer to the int16 key member that the tag must write, so one loop can check every tag.
    std::string_view tag;
    std::int16_t GameSettings::*field;
};

TEST(StoreCapturedKeyTest, EachTagStoresIntoItsOwnSettingOnly) {
    const TagCase cases[] = {
        {kTagP1Cock, &GameSettings::KeyP1Cock}, {kTagP1Fire, &GameSettings::KeyP1Fire},
        {kTagP2Cock, &GameSettings::KeyP2Cock}, {kTagP2Fire, &GameSettings::KeyP2Fire},
        {kTagStart1, &GameSettings::KeyStart1}, {kTagStart2, &GameSettings::KeyStart2},
        {kTagCoinUp, &GameSettings::KeyCoinUp}, {kTagViewChange, &GameSettings::KeyViewChange},
        {kTagExitKey, &GameSettings::KeyExit},
    };
    // Each pass starts the nine keys at distinct values 1 to 9. A write into the wrong member then
    // shows as a mismatch against expected, which differs only in the tagged member.
    for (const auto& [tag, field] : cases) {
        SCOPED_TRACE(std::string(tag));
        GameSettings settings{.KeyP1Cock = 1,
                              .KeyP1Fire = 2,
                              .KeyP2Cock = 3,
                              .KeyP2Fire = 4,
                              .KeyStart1 = 5,
                              .KeyStart2 = 6,
                              .KeyCoinUp = 7,
                              .KeyViewChange = 8,
                              .KeyExit = 9};
        GameSettings expected = settings;
        expected.*field = 65;
        KeyCapture define(settings);
        define.Define(tag);
        // The order is: Define opens the capture, the label is empty before any key, KeyDown shows
        // the code as text ("65"), and KeyUp stores it and closes the capture.
        ASSERT_TRUE(define.IsOpen());
        EXPECT_EQ(define.Captured(), "");
        define.KeyDown(65);
        EXPECT_EQ(define.Captured(), "65");
        define.KeyUp();
        EXPECT_EQ(settings, expected);
        EXPECT_FALSE(define.IsOpen());
    }
}

// The options page's Define: the captured input becomes the service input, and no key of
// the settings changes.
TEST(StoreCapturedKeyTest, TheServiceTagStoresIntoTheOptions) {
    GameSettings settings{.KeyCoinUp = 53};
    const GameSettings before = settings;
    GameOptions options;
    // Passing the options object lets the service tag store into options.serviceInput instead of
    // any key of the settings.
    KeyCapture define(settings, &options);
    define.Define(kTagServiceInput);
    define.ControllerDown(4104);
    define.ControllerUp(4104);
    EXPECT_EQ(options.serviceInput, 4104);
    // Code 4104 is shown in words as "Pad 1 Button 9".
    EXPECT_EQ(ServiceInputText(options), "Pad 1 Button 9");
    EXPECT_EQ(settings, before);

    // A dialog without options has nowhere to put it.
    KeyCapture settingsOnly(settings);
    // Without an options object, the service tag closes on the key release and stores nothing
    // anywhere.
    settingsOnly.Define(kTagServiceInput);
    settingsOnly.KeyDown(114);
    settingsOnly.KeyUp();
    EXPECT_FALSE(settingsOnly.IsOpen());
    EXPECT_EQ(settings, before);
}

TEST(StoreCapturedKeyTest, LastKeyDownIsStored) {
    GameSettings settings;
    KeyCapture define(settings);
    define.Define(kTagCoinUp);
    // Only the latest KeyDown is kept. KeyUp takes no code, so releasing either key stores the
    // last one pressed (65, not 16).
    define.KeyDown(16);  // Shift
    define.KeyDown(65);  // A
    define.KeyUp();      // either release
    EXPECT_EQ(settings.KeyCoinUp, 65);
}

TEST(StoreCapturedKeyTest, ClosingWithoutAKeyChangesNothing) {
    GameSettings settings{.KeyCoinUp = 53};
    KeyCapture define(settings);
    define.Define(kTagCoinUp);
    // Close with nothing captured leaves the key as it was. After that, key events are ignored
    // until the next Define.
    define.Close();
    EXPECT_EQ(settings.KeyCoinUp, 53);
    EXPECT_FALSE(define.IsOpen());
    // A stray key-up after the window closed stores nothing either.
    define.KeyDown(65);
    define.KeyUp();
    EXPECT_EQ(settings.KeyCoinUp, 53);
}

TEST(StoreCapturedKeyTest, ClosingAfterAKeyStoresIt) {
    GameSettings settings;
    KeyCapture define(settings);
    define.Define(kTagStart2);
    define.KeyDown(50);
    // Close after a key press stores that key, so Close is not a cancel: 50 lands in KeyStart2.
    define.Close();
    EXPECT_EQ(settings.KeyStart2, 50);
}

TEST(StoreCapturedKeyTest, ReopenedWindowStartsWithEmptyLabel) {
    GameSettings settings{.KeyStart1 = 49};
    KeyCapture define(settings);
    define.Define(kTagCoinUp);
    define.KeyDown(65);
    define.KeyUp();
    // A new Define after the capture closed starts with an empty label. Closing it without a key
    // leaves KeyStart1 at 49, while the earlier capture of 65 into KeyCoinUp stays.
    define.Define(kTagStart1);
    EXPECT_EQ(define.Captured(), "");
    define.Close();
    EXPECT_EQ(settings.KeyStart1, 49);
    EXPECT_EQ(settings.KeyCoinUp, 65);
}

TEST(StoreCapturedKeyTest, SecondDefineWhileOpenRedirectsTheKey) {
    GameSettings settings{.KeyP1Fire = 70};
    KeyCapture define(settings);
    define.Define(kTagP1Fire);
    // ShowRequests counts requests to bring the capture window forward. A second Define while open
    // raises it and retargets the capture to the new tag.
    const int requests = define.ShowRequests();
    define.Define(kTagExitKey);
    EXPECT_TRUE(define.IsOpen());
    EXPECT_GT(define.ShowRequests(), requests);  // brought to the front
    define.KeyDown(27);
    define.KeyUp();
    // The first tag's key keeps its old value 70; only the retargeted tag receives 27.
    EXPECT_EQ(settings.KeyP1Fire, 70);
    EXPECT_EQ(settings.KeyExit, 27);
}

TEST(StoreCapturedKeyTest, SecondDefineKeepsTheKeyAlreadyShown) {
    GameSettings settings;
    KeyCapture define(settings);
    define.Define(kTagP1Fire);
    define.KeyDown(66);
    // Retargeting keeps the key already pressed ("66"), and Close then stores it into the new tag
    // only. KeyP1Fire keeps its default 0.
    define.Define(kTagExitKey);
    EXPECT_EQ(define.Captured(), "66");
    define.Close();
    EXPECT_EQ(settings.KeyP1Fire, 0);
    EXPECT_EQ(settings.KeyExit, 66);
}

TEST(StoreCapturedKeyTest, TagsCompareExactly) {
    // Tags match exactly: case differs, there is a trailing space, or the tag is unknown. For each
    // of these, Define opens nothing, and the key that follows changes no setting.
    for (std::string_view tag : {"", "CoinUp", "coinup ", "exit"}) {
        GameSettings settings;
        const GameSettings before = settings;
        KeyCapture define(settings);
        define.Define(tag);
        define.KeyDown(65);
        define.KeyUp();
        EXPECT_EQ(settings, before) << '"' << tag << '"';
        EXPECT_FALSE(define.IsOpen());
    }
}

// A program folder in the temp directory with a settings file in it.
// A controller input captured like a key: its code, stored when that input is let go.
TEST(ControllerCaptureTest, TheInputShownIsStoredOnItsOwnRelease) {
    GameSettings settings;
    settings.KeyP1Fire = 83;
    KeyCapture define(settings);
    define.Define(kTagP1Fire);
    // A controller press shows its code through Captured and its words through Label1Words.
    define.ControllerDown(4098);  // Pad 1 Button 3
    EXPECT_EQ(define.Captured(), "4098");
    EXPECT_EQ(define.Label1Words(), "Pad 1 Button 3");
    // Only the release of the input that was captured ends the capture. Releasing another code
    // (4100 here) is ignored.
    define.ControllerUp(4100);  // another input let go (held from before): the capture goes on
    EXPECT_TRUE(define.IsOpen());
    EXPECT_EQ(settings.KeyP1Fire, 83);
    define.ControllerUp(4098);
    EXPECT_FALSE(define.IsOpen());
    EXPECT_EQ(settings.KeyP1Fire, 4098);
}

TEST(ControllerCaptureTest, TheLastInputPressedWinsAndAKeyReleaseStoresItToo) {
    GameSettings settings;
    KeyCapture define(settings);
    define.Define(kTagCoinUp);
    define.KeyDown(65);
    // The most recent press wins whatever its kind, so the controller code replaces key 65.
    define.ControllerDown(5248);  // Pad 2 Hat Up
    EXPECT_EQ(define.Label1Words(), "Pad 2 Hat Up");
    // A key release stores the controller code just as a controller release would.
    define.KeyUp();
    EXPECT_EQ(settings.KeyCoinUp, 5248);
    // With the window closed, controllers change nothing.
    define.ControllerDown(4096);
    define.ControllerUp(4096);
    EXPECT_EQ(settings.KeyCoinUp, 5248);
}

TEST(InputRowsTest, EachRowShowsItsActionsKeyInWords) {
    GameSettings settings;
    settings.KeyP1Cock = 65;
    settings.KeyP1Fire = 4098;
    settings.KeyP2Cock = 5248;
    settings.KeyExit = 27;
    settings.KeyStart1 = 0;
    // The expected texts show how codes read in words: 0 reads "(none)", 27 reads "Escape", and an
    // unnamed code such as 600 reads "Code 600".
    settings.KeyCoinUp = 600;  // no known input: shown as its number, not hidden
    const std::vector<std::pair<std::string_view, std::string>> expected = {
        {kTagP1Cock, "A"},        {kTagP1Fire, "Pad 1 Button 3"}, {kTagP2Cock, "Pad 2 Hat Up"},
        {kTagP2Fire, "(none)"},   {kTagStart1, "(none)"},         {kTagStart2, "(none)"},
        {kTagCoinUp, "Code 600"}, {kTagViewChange, "(none)"},     {kTagExitKey, "Escape"},
    };
    // kInputRows must list these nine tags in this order. Index 4 below relies on Start1 being
    // fifth.
    ASSERT_EQ(expected.size(), kInputRows.size());
    for (std::size_t i = 0; i < kInputRows.size(); ++i) {
        EXPECT_EQ(kInputRows[i].tag, expected[i].first);
        EXPECT_EQ(InputRowKeyText(kInputRows[i], settings), expected[i].second) << i;
    }
    // A capture shows at once in its row.
    KeyCapture define(settings);
    define.Define(kTagStart1);
    define.ControllerDown(4608);
    define.ControllerUp(4608);
    // InputRowKeyText reads the live settings, so the row shows the new capture without any
    // rebuild.
    EXPECT_EQ(InputRowKeyText(kInputRows[4], settings), "Pad 1 A");
}

class SaveTest : public testing::Test {
protected:
    void SetUp() override {
        // Naming the folder after the process id and the test name keeps parallel test runs and
        // separate tests from sharing files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("bw_dialog_" + std::to_string(getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    // The whole folder is removed after each test, including any options.ini a test wrote.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void WriteFile(const std::string& text) {
        // Binary mode writes the CRLF line endings of the fixtures exactly.
        std::ofstream(folder_ / kSettingsFileName, std::ios::binary) << text;
    }
    std::string ReadFile() const {
        std::ifstream in(folder_ / kSettingsFileName, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path folder_;
};

// Twenty lines, each with a space-padded value and a CRLF ending. The first seven hold the
// resolution, the texture index and the four switches; four mouse buttons and nine keys follow. An
// unchanged save must reproduce these bytes exactly. The "-1 " line in the empty-folder case shows
// that the leading space is the place a minus sign takes.
constexpr const char* kFixture =
    " 800 \r\n 600 \r\n 1 \r\n 1 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 2 \r\n 3 \r\n"
    " 17 \r\n 32 \r\n 16 \r\n 13 \r\n 49 \r\n 50 \r\n 53 \r\n 86 \r\n 27 \r\n";

TEST_F(SaveTest, UnchangedDialogWritesTheSameFile) {
    WriteFile(kFixture);
    GameSettings settings = ReadProgramFolderSettings(folder_);
    SettingsDialog dialog(folder_, settings);
    dialog.SaveAndExit();
    EXPECT_EQ(dialog.State(), SettingsDialog::Outcome::Saved);
    EXPECT_EQ(ReadFile(), kFixture);
}

TEST_F(SaveTest, SavesEditedControlsAndCapturedKey) {
    WriteFile(kFixture);
    GameSettings settings = ReadProgramFolderSettings(folder_);
    SettingsDialog dialog(folder_, settings);
    DialogFields& c = dialog.Fields();
    // An upper-case X is accepted as the separator.
    c.resolutionText = "1280X1024";
    c.textureQuality = 2;
    c.antiAlias = false;
    c.announcers = true;
    c.music = true;
    c.p2FireButton = 0;
    dialog.Define().Define(kTagCoinUp);
    dialog.Define().KeyDown(65);
    dialog.Define().KeyUp();
    dialog.SaveAndExit();
    ASSERT_EQ(dialog.State(), SettingsDialog::Outcome::Saved);
    // Each edit lands on its own line: width and height 1280 and 1024, texture 2, anti-alias 0,
    // announcers 1, music 1, last mouse button 0. The seventh key line holds CoinUp, now 65.
    EXPECT_EQ(ReadFile(),
              " 1280 \r\n 1024 \r\n 2 \r\n 0 \r\n 1 \r\n 1 \r\n 1 \r\n 0 \r\n 1 \r\n 2 \r\n 0 \r\n"
              " 17 \r\n 32 \r\n 16 \r\n 13 \r\n 49 \r\n 50 \r\n 65 \r\n 86 \r\n 27 \r\n");
}

TEST_F(SaveTest, RefusedSaveKeepsDialogOpenAndFileAsItWas) {
    WriteFile(kFixture);
    GameSettings settings = ReadProgramFolderSettings(folder_);
    SettingsDialog dialog(folder_, settings);
    // Text that does not parse as a resolution refuses the save even though a key was captured.
    dialog.Fields().resolutionText = "1280 by 1024";
    dialog.Define().Define(kTagCoinUp);
    dialog.Define().KeyDown(65);
    dialog.Define().KeyUp();
    dialog.SaveAndExit();
    EXPECT_EQ(dialog.State(), SettingsDialog::Outcome::Open);
    ASSERT_TRUE(dialog.SaveError().has_value());
    EXPECT_NE(dialog.SaveError()->find("1280 by 1024"), std::string::npos);
    EXPECT_EQ(ReadFile(), kFixture);
    // After the refusal, the caller's settings still hold the old width 800.
    EXPECT_EQ(settings.ResWidth, 800);

    // Corrected, the same dialog saves.
    dialog.Fields().resolutionText = "1280x1024";
    // The error is cleared before the retry, and the capture made earlier still reaches the file.
    dialog.ClearSaveError();
    dialog.SaveAndExit();
    EXPECT_EQ(dialog.State(), SettingsDialog::Outcome::Saved);
    EXPECT_EQ(ReadProgramFolderSettings(folder_).KeyCoinUp, 65);
}

TEST_F(SaveTest, ExitWritesNothingEvenAfterACapture) {
    WriteFile(kFixture);
    GameSettings settings = ReadProgramFolderSettings(folder_);
    SettingsDialog dialog(folder_, settings);
    dialog.Define().Define(kTagCoinUp);
    dialog.Define().KeyDown(65);
    dialog.Define().KeyUp();
    // Exit writes nothing, even with a key captured.
    dialog.Exit();
    EXPECT_EQ(dialog.State(), SettingsDialog::Outcome::Exited);
    EXPECT_EQ(ReadFile(), kFixture);
}

// The options page writes options.ini on "Save and Exit": only the values that changed, with
// the file's notes and unknown lines; nothing when no option changed.
TEST_F(SaveTest, ChangedOptionsAreWrittenIntoOptionsIniKeepingItsNotes) {
    WriteFile(kFixture);
    const std::filesystem::path options = folder_ / "options.ini";
    const std::string text = "# the arcade's cabinet\nvolume_effects = 80\nwood = oak\n";
    std::ofstream(options, std::ios::binary) << text;
    GameSettings settings = ReadProgramFolderSettings(folder_);

    SettingsDialog untouched(folder_, settings, LoadOptions(options).options);
    untouched.ShowPage(SettingsDialog::Page::Options);
    // With no option changed, options.ini is left byte for byte as it was, even with the options
    // page shown.
    untouched.SaveAndExit();
    ASSERT_EQ(untouched.State(), SettingsDialog::Outcome::Saved);
    EXPECT_EQ(ReadFileText(options), text);

    SettingsDialog dialog(folder_, settings, LoadOptions(options).options);
    EXPECT_EQ(dialog.Options().volumeEffects, 80);
    dialog.Options().volumeEffects = 50;
    dialog.Options().freePlay = true;
    dialog.Define().Define(kTagServiceInput);
    dialog.Define().KeyDown(114);
    dialog.Define().KeyUp();
    dialog.SaveAndExit();
    ASSERT_EQ(dialog.State(), SettingsDialog::Outcome::Saved);
    // The changed value is replaced on its own line, and the note and the unknown "wood" line are
    // kept. Options absent from the file are appended in the order free_play, then service_input.
    // Captured key 114 is written as "F3".
    EXPECT_EQ(ReadFileText(options),
              "# the arcade's cabinet\nvolume_effects = 50\nwood = oak\n"
              "free_play = on\nservice_input = F3\n");
    // Only options changed, so bwd.cfg keeps the fixture bytes.
    EXPECT_EQ(ReadFile(), kFixture);
}

// Installed: the options come from the shipped file and go to the player's folder.
TEST_F(SaveTest, OptionsReadElsewhereAreSavedInTheSettingsFolder) {
    const std::filesystem::path shipped = folder_ / "shipped.ini";
    std::ofstream(shipped, std::ios::binary) << "# shipped\ncaptions = off\n";
    GameSettings settings = ReadProgramFolderSettings(folder_);
    // The fourth argument names the file the options were read from. The save still goes to
    // options.ini in the settings folder, and the source file stays unchanged.
    SettingsDialog dialog(folder_, settings, LoadOptions(shipped).options, shipped);
    dialog.Options().captions = true;
    dialog.SaveAndExit();
    ASSERT_EQ(dialog.State(), SettingsDialog::Outcome::Saved);
    EXPECT_EQ(ReadFileText(folder_ / "options.ini"), "# shipped\ncaptions = on\n");
    EXPECT_EQ(ReadFileText(shipped), "# shipped\ncaptions = off\n");
}

TEST_F(SaveTest, ARefusedOptionsFileKeepsTheDialogOpenAndSaysWhy) {
    WriteFile(kFixture);
    const std::filesystem::path options = folder_ / "options.ini";
    std::ofstream(options, std::ios::binary) << "free_play = off\n";
    // With the file made read-only, writing options fails. The dialog is expected to stay open and
    // name the file in its error.
    std::filesystem::permissions(options, std::filesystem::perms::owner_read);
    GameSettings settings = ReadProgramFolderSettings(folder_);
    SettingsDialog dialog(folder_, settings, LoadOptions(options).options);
    dialog.Options().freePlay = true;
    dialog.SaveAndExit();
    EXPECT_EQ(dialog.State(), SettingsDialog::Outcome::Open);
    ASSERT_TRUE(dialog.SaveError().has_value());
    EXPECT_NE(dialog.SaveError()->find(options.string()), std::string::npos);
    EXPECT_EQ(ReadFileText(options), "free_play = off\n");
    // Write permission is given back before TearDown removes the folder.
    std::filesystem::permissions(options, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST_F(SaveTest, NoFileSavesWhatTheEmptyDialogShows) {
    // With no bwd.cfg, the dialog saves what it shows: texture -1 and every other value 0.
    GameSettings settings = ReadProgramFolderSettings(folder_);
    SettingsDialog dialog(folder_, settings);
    dialog.SaveAndExit();
    ASSERT_EQ(dialog.State(), SettingsDialog::Outcome::Saved);
    EXPECT_EQ(ReadFile(),
              " 0 \r\n 0 \r\n-1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n"
              " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
}

}  // namespace
}  // namespace bw
