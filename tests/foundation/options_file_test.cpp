// options.ini: the reader on strings, the writer keeping what a person wrote, the names of
// inputs read back, and the file beside bwd.cfg.
#include "settings/options_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/controller_input.h"
#include "core/input_names.h"
#include "settings/options_text.h"
#include "temp_folder.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
    // Binary mode keeps CR LF endings and NUL bytes as they are, which the byte-for-byte
    // comparisons below rely on.
    std::ifstream in(file, std::ios::binary);
    // Returning nullopt rather than an empty string lets a test tell a file that cannot be opened
    // from an empty one.
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// --- Reading ---------------------------------------------------------------------------------

TEST(OptionsRead, AnEmptyTextGivesEveryDefault) {
    // An empty text has no lines, so nothing overrides a default and no note is made.
    const ParsedOptions parsed = ParseOptions("");
    EXPECT_EQ(parsed.options, GameOptions{});
    EXPECT_TRUE(parsed.notes.empty());
    // These are the defaults the bad-value messages name further down: F2 for service_input, one
    // coin per credit and free play off.
    EXPECT_EQ(GameOptions{}.serviceInput, 113) << "F2";
    EXPECT_EQ(GameOptions{}.coinsPerCredit, 1);
    EXPECT_FALSE(GameOptions{}.freePlay);
}

// One row of the good-value table: a single line of text, and a check that the parsed options hold
// what that line set.
struct ValueCase {
    const char* line;
    bool (*holds)(const GameOptions&);
};

// Lets gtest print a row as its quoted line, so a failing case names its text rather than the
// struct's raw bytes.
void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

class OptionsValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(OptionsValue, IsRead) {
    const ParsedOptions parsed = ParseOptions(GetParam().line);
    // The streamed message is only evaluated when the expectation fails, that is when notes is not
    // empty, so front() always has an element to read.
    EXPECT_TRUE(parsed.notes.empty()) << parsed.notes.front().message;
    EXPECT_TRUE(GetParam().holds(parsed.options));
}

// The rows show what the reader accepts: names in any case with spaces or tabs around the name,
// equals sign and value; on, yes, true and 1, and off, no, false and 0, in any case; and key and
// pad names for service_input, read before plain numbers, so "5" is the 5 key (53) while 120 and
// 4098 are taken as codes.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsValue,
    ::testing::Values(
        ValueCase{"volume_music = 0", [](const GameOptions& o) { return o.volumeMusic == 0; }},
        ValueCase{"volume_announcer=100",
                  [](const GameOptions& o) { return o.volumeAnnouncer == 100; }},
        ValueCase{"  Volume_Effects\t=  50  ",
                  [](const GameOptions& o) { return o.volumeEffects == 50; }},
        ValueCase{"free_play = on", [](const GameOptions& o) { return o.freePlay; }},
        ValueCase{"free_play = YES", [](const GameOptions& o) { return o.freePlay; }},
        ValueCase{"free_play = true", [](const GameOptions& o) { return o.freePlay; }},
        ValueCase{"free_play = 1", [](const GameOptions& o) { return o.freePlay; }},
        ValueCase{"attract_sounds = off", [](const GameOptions& o) { return !o.attractSounds; }},
        ValueCase{"attract_sounds = No", [](const GameOptions& o) { return !o.attractSounds; }},
        ValueCase{"attract_sounds = false", [](const GameOptions& o) { return !o.attractSounds; }},
        ValueCase{"attract_sounds = 0", [](const GameOptions& o) { return !o.attractSounds; }},
        ValueCase{"visual_bell = on", [](const GameOptions& o) { return o.visualBell; }},
        ValueCase{"captions = on", [](const GameOptions& o) { return o.captions; }},
        ValueCase{"coins_per_credit = 9",
                  [](const GameOptions& o) { return o.coinsPerCredit == 9; }},
        ValueCase{"service_input = F3", [](const GameOptions& o) { return o.serviceInput == 114; }},
        ValueCase{"service_input = f3", [](const GameOptions& o) { return o.serviceInput == 114; }},
        ValueCase{"service_input = Pad 1 Button 9",
                  [](const GameOptions& o) { return o.serviceInput == 4104; }},
        ValueCase{"service_input = pad 2  hat up",
                  [](const GameOptions& o) { return o.serviceInput == 5248; }},
        ValueCase{"service_input = Num 5",
                  [](const GameOptions& o) { return o.serviceInput == 101; }},
        // A name comes before a number: "5" is the 5 key.
        ValueCase{"service_input = 5", [](const GameOptions& o) { return o.serviceInput == 53; }},
        ValueCase{"service_input = 0", [](const GameOptions& o) { return o.serviceInput == 48; }},
        // Numbers as the key lines of bwd.cfg hold them.
        ValueCase{"service_input = 120",
                  [](const GameOptions& o) { return o.serviceInput == 120; }},
        ValueCase{"service_input = 4098",
                  [](const GameOptions& o) { return o.serviceInput == 4098; }},
        ValueCase{"service_input = ;", [](const GameOptions& o) { return o.serviceInput == 186; }},
        ValueCase{"\xEF\xBB\xBF"
                  "coins_per_credit = 3",
                  [](const GameOptions& o) { return o.coinsPerCredit == 3; }}));

// Each row pairs a bad line with the text its note quotes, the default its note names, and a way
// to put that one option back to its default in the expected result.
struct BadCase {
    const char* line;
    const char* shown;                // what was there, as the message quotes it
    const char* used;                 // the default the message names
    void (*toDefault)(GameOptions&);  // the option back at its default
};

// Each of these resets one option to the value a default GameOptions holds; a row's toDefault
// names the option its line spoils.
void MusicDefault(GameOptions& o) {
    o.volumeMusic = GameOptions{}.volumeMusic;
}
void CoinsDefault(GameOptions& o) {
    o.coinsPerCredit = GameOptions{}.coinsPerCredit;
}
void FreePlayDefault(GameOptions& o) {
    o.freePlay = GameOptions{}.freePlay;
}
void ServiceDefault(GameOptions& o) {
    o.serviceInput = GameOptions{}.serviceInput;
}

// Prints a bad row as its quoted line, as for the good rows.
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

class OptionsBadValue : public ::testing::TestWithParam<BadCase> {};

// Each bad value is named with its line and what was there, and its default takes its place
// (also over an earlier good line of the same name, which the later line overrides).
TEST_P(OptionsBadValue, IsNamedAndReplacedByItsDefault) {
    const std::string good =
        "# a note\nvolume_music = 30\ncoins_per_credit = 4\nservice_input = F5\nfree_play = on\n";
    // The expected options are the good text's options with only the spoiled one put back, so
    // every other option must come through the bad line unchanged.
    GameOptions expected = ParseOptions(good).options;
    GetParam().toDefault(expected);
    const ParsedOptions parsed = ParseOptions(good + GetParam().line + "\n");
    EXPECT_EQ(parsed.options, expected);
    // Exactly one note: the bad line is named, while the earlier good line of the same name is not
    // turned into a fault.
    ASSERT_EQ(parsed.notes.size(), 1u);
    EXPECT_EQ(parsed.notes[0].line, 6);
    const std::string& message = parsed.notes[0].message;
    // The message quotes what was there between double quotes, empty for a line with nothing after
    // the equals sign, and states the default, as in "101" and "100 is used".
    EXPECT_NE(message.find(std::string("\"") + GetParam().shown + "\""), std::string::npos)
        << message;
    EXPECT_NE(message.find(std::string(GetParam().used) + " is used"), std::string::npos)
        << message;
}

// Out-of-range numbers, words, a trailing percent sign, an inner space and an empty value are all
// refused; coins_per_credit reads 9 but refuses 0 and 10; service_input refuses names and codes
// that no input has, such as F99, 4095, 300, Pad 29 A and the Code form.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsBadValue,
    ::testing::Values(BadCase{"volume_music = 101", "101", "100", MusicDefault},
                      BadCase{"volume_music = -1", "-1", "100", MusicDefault},
                      BadCase{"volume_music = loud", "loud", "100", MusicDefault},
                      BadCase{"volume_music = 50%", "50%", "100", MusicDefault},
                      BadCase{"volume_music = 5 0", "5 0", "100", MusicDefault},
                      BadCase{"volume_music =", "", "100", MusicDefault},
                      BadCase{"coins_per_credit = 0", "0", "1", CoinsDefault},
                      BadCase{"coins_per_credit = 10", "10", "1", CoinsDefault},
                      BadCase{"free_play = maybe", "maybe", "off", FreePlayDefault},
                      BadCase{"service_input = F99", "F99", "F2", ServiceDefault},
                      BadCase{"service_input = 4095", "4095", "F2", ServiceDefault},
                      BadCase{"service_input = 300", "300", "F2", ServiceDefault},
                      BadCase{"service_input = Pad 29 A", "Pad 29 A", "F2", ServiceDefault},
                      BadCase{"service_input = Code 4", "Code 4", "F2", ServiceDefault}));

// The section header and the semicolon note pass without a note, while the misspelt name and the
// line without an equals sign each get one at their own line, 3 and 4, and the valid volume_music
// line after them still counts.
TEST(OptionsRead, UnknownNamesAndLinesWithoutAValueAreNamedAndPassedOver) {
    const ParsedOptions parsed =
        ParseOptions("[cabinet]\n; note\nvolume_musik = 20\njust some words\nvolume_music = 20\n");
    EXPECT_EQ(parsed.options.volumeMusic, 20);
    ASSERT_EQ(parsed.notes.size(), 2u);
    EXPECT_EQ(parsed.notes[0].line, 3);
    EXPECT_NE(parsed.notes[0].message.find("\"volume_musik\""), std::string::npos);
    EXPECT_EQ(parsed.notes[1].line, 4);
    EXPECT_NE(parsed.notes[1].message.find("\"just some words\""), std::string::npos);
}

// --- Writing ---------------------------------------------------------------------------------

// A file a person wrote: notes of both kinds, a section, blank lines, an unknown name, a bad
// value, values in other spellings than the writer's, CR LF endings and no end on the last line.
const std::string kHandWritten =
    "# My cabinet\r\n"
    "[brasswood]\r\n"
    "volume_music=40\r\n"
    "\r\n"
    "; louder guns\r\n"
    "Volume_Effects  =  80   \r\n"
    "free_play = yes\r\n"
    "colour_of_the_wood = walnut\r\n"
    "coins_per_credit = lots\r\n"
    "service_input = f2";

// The bad value is swapped for the default 1 first, because the writer puts the option's value on
// that line; every other byte, spellings, spacing, CR LF endings and the unterminated last line,
// must come back untouched.
TEST(OptionsWrite, SavingUnchangedOptionsKeepsTheTextByteForByte) {
    const GameOptions options = ParseOptions(kHandWritten).options;
    std::string withoutBadLine = kHandWritten;
    withoutBadLine.replace(withoutBadLine.find("lots"), 4, "1");
    EXPECT_EQ(UpdateOptionsText(withoutBadLine, options), withoutBadLine);
}

// Changed values are written in the writer's own spelling (off, Pad 1 Button 9), keeping the
// name's case and the spaces before the value but dropping the trailing ones; the last line gains
// the file's CR LF ending before the new captions line is appended.
TEST(OptionsWrite, OnlyTheChangedValuesChangeAndNewOnesGoAtTheEnd) {
    GameOptions options = ParseOptions(kHandWritten).options;
    options.volumeEffects = 50;
    options.coinsPerCredit = 2;
    options.freePlay = false;
    options.serviceInput = 4104;  // Pad 1 Button 9
    options.captions = true;      // not in the file yet
    const std::string updated = UpdateOptionsText(kHandWritten, options);
    EXPECT_EQ(updated,
              "# My cabinet\r\n"
              "[brasswood]\r\n"
              "volume_music=40\r\n"
              "\r\n"
              "; louder guns\r\n"
              "Volume_Effects  =  50\r\n"
              "free_play = off\r\n"
              "colour_of_the_wood = walnut\r\n"
              "coins_per_credit = 2\r\n"
              "service_input = Pad 1 Button 9\r\n"
              "captions = on\r\n");
    const ParsedOptions back = ParseOptions(updated);
    EXPECT_EQ(back.options, options);
    ASSERT_EQ(back.notes.size(), 1u) << "the unknown name is still there";
    EXPECT_EQ(back.notes[0].line, 8);
}

// Every line with the name is rewritten, so whichever of them the reader lets win, the saved value
// is read back.
TEST(OptionsWrite, ANameGivenTwiceGetsTheValueOnEveryLine) {
    GameOptions options;
    options.volumeMusic = 70;
    EXPECT_EQ(UpdateOptionsText("volume_music = 10\nvolume_music = 20\n", options),
              "volume_music = 70\nvolume_music = 70\n");
}

// Every option is set away from or at its default in a mixed way, so a missing or misspelt line in
// the new text shows up as a wrong value or a note on reading it back.
TEST(OptionsWrite, ANewFileHoldsEveryOptionAndReadsBackWithoutANote) {
    GameOptions options;
    options.volumeMusic = 0;
    options.volumeAnnouncer = 35;
    options.freePlay = true;
    options.coinsPerCredit = 9;
    options.attractSounds = false;
    options.visualBell = true;
    options.captions = true;
    options.serviceInput = 5248;
    const std::string text = NewOptionsText(options);
    const ParsedOptions back = ParseOptions(text);
    EXPECT_EQ(back.options, options);
    EXPECT_TRUE(back.notes.empty());
    // Each name must start a line and be followed by " = ", the spelling the writer uses.
    for (const char* name :
         {"volume_music", "volume_announcer", "volume_effects", "free_play", "coins_per_credit",
          "attract_sounds", "visual_bell", "captions", "service_input"})
        EXPECT_NE(text.find(std::string("\n") + name + " = "), std::string::npos) << name;
    // Updating a new file with the options it was written from changes nothing.
    EXPECT_EQ(UpdateOptionsText(text, options), text);
}

// The program folder's options.ini is the file the game would write with every default.
TEST(OptionsWrite, TheShippedFileIsTheDefaultFile) {
    // The shipped file must equal the default file exactly, so changing a default or
    // NewOptionsText means changing the shipped options.ini with it.
    const auto shipped = ReadFileText(fs::path(BW_GAME_DATA) / kOptionsFileName);
    ASSERT_TRUE(shipped.has_value());
    EXPECT_EQ(*shipped, NewOptionsText(GameOptions{}));
}

TEST(OptionsRead, RandomBytesNeverCrashTheReaderOrTheWriter) {
    // A fixed seed makes the bytes the same on every run; bits 16 to 23 of each state become one
    // byte, and every seventh round adds "= " so that many lines have a value to parse.
    std::string text;
    unsigned seed = 7;
    for (int round = 0; round < 2000; ++round) {
        seed = seed * 1103515245u + 12345u;
        text.push_back(static_cast<char>(seed >> 16));
        if (round % 7 == 0) text += "= ";
        const ParsedOptions parsed = ParseOptions(text);
        // Whatever options a text yields, writing them into that text and reading it again must
        // yield the same options; the text grows a byte each round and is read again each time.
        EXPECT_EQ(ParseOptions(UpdateOptionsText(text, parsed.options)).options, parsed.options);
    }
}

// --- Input names read back -------------------------------------------------------------------

// Every key, and every input of the first, second and last pad (the pads differ only in their
// number).
TEST(InputNames, EveryKnownInputsNameReadsBackToItsCode) {
    // Counts every code from -1 to 32767 that is known, skipping pads 2 to kControllerSlots - 2;
    // for codes below kControllerCodeBase the pad number is meaningless, and the first test guards
    // against it.
    int known = 0;
    for (int code = -1; code <= 32767; ++code) {
        const int pad = (code - kControllerCodeBase) / kControllerSlotSpan;
        if (code >= kControllerCodeBase && pad > 1 && pad < kControllerSlots - 1) continue;
        if (!IsKnownInputCode(code)) continue;
        ++known;
        ASSERT_EQ(InputCodeFromName(InputName(code)), code) << InputName(code);
    }
    // More than 254 known codes must be found, so a name table that shrank badly fails here even
    // though each remaining name still reads back.
    EXPECT_GT(known, 254);
}

TEST(InputNames, NamesNoInputHasReadAsNothing) {
    // Empty or blank text, the Code form, a bare Pad, pads numbered 0, 29 or x, button 0, F25, a
    // bare Key and a doubled name all give no code.
    for (const char* name : {"", "  ", "Code 5", "Pad", "Pad 0 Button 1", "Pad 29 A", "Pad x A",
                             "Pad 1 Button 0", "F25", "Key", "Escape Escape"})
        EXPECT_EQ(InputCodeFromName(name), std::nullopt) << '"' << name << '"';
}

// --- The file --------------------------------------------------------------------------------

TEST(OptionsFile, AMissingFileMeansEveryDefaultAndNoMessage) {
    // The fresh temp folder is empty, so the file does not exist there.
    TempFolder folder;
    const LoadedOptions loaded = LoadOptions(folder.Path() / kOptionsFileName);
    EXPECT_EQ(loaded.options, GameOptions{});
    EXPECT_TRUE(loaded.messages.empty());
}

TEST(OptionsFile, EachMessageNamesTheFileAndTheLine) {
    TempFolder folder;
    // The message is the file's path, " line ", the line number counted from 1, then the note's
    // own text.
    const fs::path file = folder.File(kOptionsFileName, "# note\nvolume_effects = 150\n");
    const LoadedOptions loaded = LoadOptions(file);
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_EQ(loaded.messages[0], file.string() +
                                      " line 2: volume_effects = \"150\" is not a whole number "
                                      "from 0 to 100; 100 is used");
}

// What a file holds reaches the terminal only quoted: control bytes and NUL as \xNN, a long
// value cut short, and of many faulty lines the first five and a count of the rest.
TEST(OptionsFile, MessagesQuoteShortenAndCountWhatTheFileHolds) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t messages;
        const char* shows;  // in the first message
    };
    // Two bytes a line, 64,000 bytes in all, which stays under the size limit while making 32,000
    // faulty lines.
    std::string junk;  // under the 64 KiB a file may hold
    for (int i = 0; i < 32'000; ++i) junk += "j\n";
    // The escape byte must show as \x1b inside the quotes, the NUL as \x00 with the text after it
    // kept, the 60,000-digit value cut to a few digits and an ellipsis, and 32,000 faulty lines as
    // kOptionsNotesNamed messages plus one that counts the rest.
    const Case cases[] = {
        {"an escape sequence", "captions = on\x1b[2J\n", 1, "\"on\\x1b[2J\""},
        {"a NUL byte", std::string("free_play = \"on") + '\0' + " and after\n", 1,
         "\\x00 and after"},
        {"a 60 KB value", "volume_music = " + std::string(60'000, '7') + "\n", 1, "777..."},
        {"32,000 faulty lines", junk, kOptionsNotesNamed + 1, "\"j\" is no"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder.File(kOptionsFileName, c.text);
        const LoadedOptions loaded = LoadOptions(file);
        ASSERT_EQ(loaded.messages.size(), c.messages) << c.what;
        EXPECT_NE(loaded.messages[0].find(c.shows), std::string::npos)
            << c.what << ": " << loaded.messages[0];
        for (const std::string& message : loaded.messages) {
            // Every message stays within 200 bytes beyond the path and holds only printable ASCII,
            // from space to tilde.
            EXPECT_LT(message.size(), file.string().size() + 200) << c.what;
            EXPECT_TRUE(std::all_of(message.begin(), message.end(),
                                    [](char ch) { return ch >= 0x20 && ch < 0x7f; }))
                << c.what << ": " << message;
        }
    }
}

// The save keeps the text of the file it reads (the shipped one until the player's own exists)
// and writes the player's.
TEST(OptionsFile, ReadFromTheShippedFileUntilThePlayersOwnIsSaved) {
    TempFolder folder;
    // readFolder is the shipped data folder, made now; saveFolder is only a path until the config
    // folder is made below.
    const SettingsLocation location{.readFolder = folder.Folder("data"),
                                    .saveFolder = folder.Path() / "config"};
    folder.File("data/options.ini", "# shipped\ncoins_per_credit = 2\n");
    // With no file in config yet, reading comes from data while saving goes to config.
    EXPECT_EQ(OptionsReadFile(location), folder.Path() / "data/options.ini");
    EXPECT_EQ(OptionsSaveFile(location), folder.Path() / "config/options.ini");

    // The config folder is made before the save, so the test does not depend on SaveOptions making
    // it.
    folder.Folder("config");
    GameOptions options = LoadOptions(OptionsReadFile(location)).options;
    EXPECT_EQ(options.coinsPerCredit, 2);
    options.freePlay = true;
    // SaveOptions takes the text to update from the read file and writes to the save file; nullopt
    // means the save succeeded.
    ASSERT_EQ(SaveOptions(OptionsReadFile(location), OptionsSaveFile(location), options),
              std::nullopt);
    // The shipped text, comment included, is kept with free_play appended, while the shipped file
    // itself stays as it was.
    EXPECT_EQ(ReadFileText(folder.Path() / "config/options.ini"),
              "# shipped\ncoins_per_credit = 2\nfree_play = on\n");
    EXPECT_EQ(ReadFileText(folder.Path() / "data/options.ini"),
              "# shipped\ncoins_per_credit = 2\n");
    // Once the player's own file exists, reading switches to it.
    EXPECT_EQ(OptionsReadFile(location), folder.Path() / "config/options.ini");
}

TEST(OptionsFile, SavingWithoutAFileWritesTheNewFile) {
    TempFolder folder;
    const fs::path file = folder.Path() / kOptionsFileName;
    GameOptions options;
    options.volumeEffects = 50;
    // With no file to read, the written text is exactly NewOptionsText for these options.
    ASSERT_EQ(SaveOptions(file, file, options), std::nullopt);
    EXPECT_EQ(ReadFileText(file), NewOptionsText(options));
}

// The save is bwd.cfg's: through a link to the linked file, keeping the permissions, and not
// over a read-only file.
TEST(OptionsFile, SavingFollowsALinkKeepsPermissionsAndRefusesAReadOnlyFile) {
    TempFolder folder;
    // The file starts at mode 0640, so the test can see that the save keeps that mode rather than
    // the one a newly made file would get.
    const fs::path real = folder.File("real/options.ini", "free_play = on\n");
    ::chmod(real.c_str(), 0640);
    const fs::path link = folder.Path() / kOptionsFileName;
    // A relative link target is resolved from the link's own folder, so it points at
    // real/options.ini inside the temp folder.
    fs::create_symlink("real/options.ini", link);
    GameOptions options;
    options.freePlay = false;
    ASSERT_EQ(SaveOptions(link, link, options), std::nullopt);
    // The link itself remains a link, and the linked file carries the change.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileText(real), "free_play = off\n");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    ::chmod(real.c_str(), 0444);
    options.freePlay = true;
    // With the target made read-only, the save must fail with a message naming the link's path and
    // the word read-only, and the file keeps the text it was last saved with.
    const auto error = SaveOptions(link, link, options);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(link.string()), std::string::npos) << *error;
    EXPECT_NE(error->find("read-only"), std::string::npos) << *error;
    EXPECT_EQ(ReadFileText(real), "free_play = off\n");
}

// A file too large to be an options file, or a folder in its place, is named at start with
// every option at its default, and a save does not write over it.
TEST(OptionsFile, AFileThatCannotBeUsedIsNamedAndNeverSavedOver) {
    // Over 70 KiB, beyond the 64 KiB an options file may hold, even though it ends with a valid
    // free_play line that must not be read.
    const std::string large = "# " + std::string(70 * 1024, 'x') + "\nfree_play = on\n";
    for (const bool folderInstead : {false, true}) {
        SCOPED_TRACE(folderInstead ? "a folder" : "a large file");
        TempFolder folder;
        const fs::path file = folder.Path() / kOptionsFileName;
        if (folderInstead)
            folder.Folder(kOptionsFileName);
        else
            folder.File(kOptionsFileName, large);

        // Both cases load every default with a single message naming the path.
        const LoadedOptions loaded = LoadOptions(file);
        EXPECT_EQ(loaded.options, GameOptions{});
        ASSERT_EQ(loaded.messages.size(), 1u);
        EXPECT_NE(loaded.messages[0].find(file.string()), std::string::npos) << loaded.messages[0];

        GameOptions options;
        options.coinsPerCredit = 3;
        // The save must be refused with the path named; the large file stays byte for byte and the
        // folder stays a folder.
        const auto error = SaveOptions(file, file, options);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(file.string()), std::string::npos) << *error;
        if (!folderInstead) {
            EXPECT_EQ(ReadFileText(file), large);
        }
        EXPECT_EQ(folderInstead, fs::is_directory(file));
    }
}

}  // namespace
}  // namespace bw
