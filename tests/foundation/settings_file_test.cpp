/*
 * Checks the reader and writer of the twenty-line settings file, saving into a folder, and
 * resolution parsing. The reader takes text in memory, the writer builds text from dialog values
 * plus a record's keys, and saving goes into a folder. Read tests build their text with Lines and
 * the blank-padded kDefaultFile. The SettingsFolder fixture gives each save test its own temporary
 * folder and makes it writable again before deleting it.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <random>
#include <sstream>

namespace bw {
namespace {

// Puts the ending after every line, the last one included, so Lines({"1","2"}) gives "1\r\n2\r\n".
// Pass "\n" or another ending to vary the terminator.
std::string Lines(std::initializer_list<const char*> lines, const char* end = "\r\n") {
    std::string text;
    for (const char* line : lines) text += std::string(line) + end;
    return text;
}

// These are the shipped file's twenty values, each with a blank on both sides, so every read below
// also shows that blanks around a number are accepted.
const std::string kDefaultFile =
    Lines({" 640 ", " 480 ", " 1 ",  " 0 ",  " 1 ",  " 1 ",  " 1 ",  " 0 ",  " 1 ",  " 0 ",
           " 1 ",   " 65 ",  " 83 ", " 75 ", " 76 ", " 49 ", " 50 ", " 53 ", " 86 ", " 27 "});

TEST(SettingsRead, ReadsEveryFieldOfAWrittenFile) {
    const GameSettings s = LoadSettingsFromMemory(kDefaultFile);
    EXPECT_EQ(s.ResWidth, 640);
    EXPECT_EQ(s.ResHeight, 480);
    EXPECT_EQ(s.MaxTexSize, 512);
    EXPECT_FALSE(s.AntiAlias);
    EXPECT_TRUE(s.AnnouncersOn && s.SoundFxOn && s.MusicOn);
    EXPECT_EQ(s.BtnP1Cock, 0);
    EXPECT_EQ(s.BtnP1Fire, 1);
    EXPECT_EQ(s.BtnP2Cock, 0);
    EXPECT_EQ(s.BtnP2Fire, 1);
    EXPECT_EQ(s.KeyP1Cock, 65);
    EXPECT_EQ(s.KeyP2Fire, 76);
    EXPECT_EQ(s.KeyCoinUp, 53);
    EXPECT_EQ(s.KeyExit, 27);
}

TEST(SettingsRead, WriteThenReadRoundTrips) {
    // The keys come from this record, while the dialog values supply resolution, texture, options
    // and buttons. KeyViewChange is changed so the round trip shows that keys pass through the
    // record argument.
    GameSettings keys = LoadSettingsFromMemory(kDefaultFile);
    keys.KeyViewChange = 112;
    SettingsDialogValues values{.resolutionText = "1024x768",
                                .texturePosition = 2,
                                .antiAlias = true,
                                .announcers = false,
                                .soundFx = true,
                                .music = false,
                                .btnP1Cock = 3,
                                .btnP1Fire = 2,
                                .btnP2Cock = 1,
                                .btnP2Fire = 0};
    // Width and height are passed apart from resolutionText. Texture position 2 on a 1024-wide
    // screen reads back as 768, as in the MaxTexSize table.
    const GameSettings back = LoadSettingsFromMemory(FormatSettingsFile(1024, 768, values, keys));
    EXPECT_EQ(back.ResWidth, 1024);
    EXPECT_EQ(back.ResHeight, 768);
    EXPECT_EQ(back.MaxTexSize, 768);
    EXPECT_TRUE(back.AntiAlias);
    EXPECT_FALSE(back.AnnouncersOn);
    EXPECT_TRUE(back.SoundFxOn);
    EXPECT_FALSE(back.MusicOn);
    EXPECT_EQ(back.BtnP1Cock, 3);
    EXPECT_EQ(back.BtnP2Fire, 0);
    EXPECT_EQ(back.KeyViewChange, 112);
    EXPECT_EQ(back.KeyExit, 27);
}

TEST(SettingsWrite, NumbersHaveALeadingSignOrBlankAndOneTrailingBlank) {
    GameSettings keys{};
    keys.KeyExit = 27;
    // The empty resolution text is not used here because the size is passed as 640 by 480. A
    // texture position of -1 checks how a negative number is written.
    SettingsDialogValues values{.resolutionText = "", .texturePosition = -1};
    const std::string text = FormatSettingsFile(640, 480, values, keys);
    // Nineteen characters: " 640 \r\n" and " 480 \r\n" take seven each and "-1 \r\n" takes five,
    // because the minus sign stands where a positive number gets its blank.
    EXPECT_EQ(text.substr(0, 19), " 640 \r\n 480 \r\n-1 \r\n");
    EXPECT_EQ(text.substr(text.size() - 6), " 27 \r\n");
    // There is one line feed per setting, twenty in all, so the last line is terminated too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20);
}

// Each row gives three lines of file text and the MaxTexSize they should produce.
struct TexCase {
    const char* width;
    const char* height;
    const char* quality;
    double expected;
};

// Lets gtest name a failing row by its size and quality instead of dumping raw bytes.
void PrintTo(const TexCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " quality " << c.quality;
}

class MaxTexSizeTest : public ::testing::TestWithParam<TexCase> {};

TEST_P(MaxTexSizeTest, FollowsTheQualityAndTheScreen) {
    const auto& c = GetParam();
    // A three-line file holds width, height and quality. The remaining settings repeat the quality
    // line, which does not touch the texture size.
    const GameSettings s = LoadSettingsFromMemory(Lines({c.width, c.height, c.quality}));
    EXPECT_EQ(s.MaxTexSize, c.expected);
}

// Every row fits the smaller of 256 × (quality + 1) and the screen width. Quality 1 at 640 gives
// min(512, 640) = 512, quality 2 at 1024 gives min(768, 1024) = 768, and quality -1 gives 0. The
// 480x640 row shows that height plays no part.
INSTANTIATE_TEST_SUITE_P(
    Table, MaxTexSizeTest,
    ::testing::Values(TexCase{"320", "240", "1", 320}, TexCase{"320", "240", "2", 320},
                      TexCase{"640", "480", "2", 640}, TexCase{"640", "480", "1", 512},
                      TexCase{"640", "480", "0", 256}, TexCase{"1024", "768", "2", 768},
                      TexCase{"640", "480", "-1", 0}, TexCase{"480", "640", "2", 480}));

TEST(SettingsRead, AShortFileRepeatsItsLastLine) {
    const GameSettings s = LoadSettingsFromMemory(Lines({"800", "600"}));
    EXPECT_EQ(s.ResWidth, 800);
    EXPECT_EQ(s.ResHeight, 600);
    EXPECT_EQ(s.MaxTexSize, 800);
    EXPECT_TRUE(s.AntiAlias && s.AnnouncersOn && s.SoundFxOn && s.MusicOn);
    EXPECT_EQ(s.BtnP2Fire, 600);
    EXPECT_EQ(s.KeyP1Cock, 600);
    EXPECT_EQ(s.KeyExit, 600);
}

TEST(SettingsRead, MissingAndEmptyFilesGiveTheZeroRecord) {
    // nullopt stands for no file and "" for an empty one. Both leave every field at its
    // value-initialized zero.
    const GameSettings none = LoadSettingsFromMemory(std::nullopt);
    EXPECT_EQ(none, GameSettings{});
    EXPECT_EQ(LoadSettingsFromMemory(""), GameSettings{});
}

TEST(SettingsRead, OptionsReadNumbersAndTheWordsTrueAndFalse) {
    const GameSettings s = LoadSettingsFromMemory(
        Lines({"640", "480", "1", "True", "false", "maybe", "-1", "0", "0", "0", "0"}));
    EXPECT_TRUE(s.AntiAlias);
    EXPECT_FALSE(s.AnnouncersOn);
    EXPECT_FALSE(s.SoundFxOn);  // not a number nor a word it knows: stays false
    EXPECT_TRUE(s.MusicOn);
}

TEST(SettingsRead, BadLinesKeepTheFieldAndTheNextLineReadsNormally) {
    const GameSettings s = LoadSettingsFromMemory(
        Lines({"wide", "", "1", "0", "0", "0", "0", "2.5", "3.5", "40000", " 1 "}));
    EXPECT_EQ(s.ResWidth, 0);
    EXPECT_EQ(s.ResHeight, 0);
    EXPECT_EQ(s.BtnP1Cock, 2);  // halves round to even
    // 3.5 goes up to 4 while 2.5 goes down to 2, which rules out both truncation and always
    // rounding halves up.
    EXPECT_EQ(s.BtnP1Fire, 4);
    EXPECT_EQ(s.BtnP2Cock, 0);  // out of 16-bit range: kept
    EXPECT_EQ(s.BtnP2Fire, 1);
}

TEST(SettingsRead, LinesEndedByLineFeedsAloneAlsoRead) {
    std::string text = kDefaultFile;
    // Stripping every carriage return leaves lines ended by line feeds alone, and the record must
    // not change.
    std::erase(text, '\r');
    EXPECT_EQ(LoadSettingsFromMemory(text), LoadSettingsFromMemory(kDefaultFile));
}

// Two extra lines after the twentieth leave the record exactly as the first twenty lines give it.
TEST(SettingsRead, LinesAfterTheTwentiethAreIgnored) {
    EXPECT_EQ(LoadSettingsFromMemory(kDefaultFile + " 99 \r\n 98 \r\n"),
              LoadSettingsFromMemory(kDefaultFile));
}

// A record's settings in the file's order, as numbers.
std::array<double, kSettingsLineCount> FieldsInFileOrder(const GameSettings& s) {
    // Bools and 16-bit values alike become doubles, so all twenty fields fit in one array and can
    // be compared with 0.0.
    const auto n = [](auto value) { return static_cast<double>(value); };
    // The order must match the file's lines, because the random test indexes this array by line
    // number minus one.
    return {n(s.ResWidth),  n(s.ResHeight), n(s.MaxTexSize), n(s.AntiAlias),     n(s.AnnouncersOn),
            n(s.SoundFxOn), n(s.MusicOn),   n(s.BtnP1Cock),  n(s.BtnP1Fire),     n(s.BtnP2Cock),
            n(s.BtnP2Fire), n(s.KeyP1Cock), n(s.KeyP1Fire),  n(s.KeyP2Cock),     n(s.KeyP2Fire),
            n(s.KeyStart1), n(s.KeyStart2), n(s.KeyCoinUp),  n(s.KeyViewChange), n(s.KeyExit)};
}

// Random bytes, now and then mixed with lines the reader can use, so that every setting is
// seen both read and kept at zero.
std::string RandomSettingsText(std::mt19937& random, int round) {
    // These are short texts the reader may or may not accept: signed and padded numbers, halves,
    // words, overflow, an empty line, lone signs and dots, tabs and hex.
    static const char* const kWords[] = {"7",     " -3 ", "2.5", "True", "false", "1e30", "-1e400",
                                         "40000", "",     "+",   ".",    "\t1\t", "0x10", "65"};
    // Lone carriage returns are mixed in with CRLF and LF endings.
    static const char* const kEnds[] = {"\r\n", "\n", "\r"};
    // The text is up to 299 random bytes, and it can also be empty.
    std::string text(random() % 300, '\0');
    for (char& c : text) c = static_cast<char>(random() % 256);
    // In every third round the random bytes give way to up to 23 word lines, followed by at most
    // seven of the random bytes as a tail with no ending.
    if (round % 3 == 0) {
        std::string words;
        for (std::size_t n = random() % 24; n > 0; --n)
            words += std::string(kWords[random() % std::size(kWords)]) +
                     kEnds[random() % std::size(kEnds)];
        text = words + text.substr(0, text.size() % 8);
    }
    return text;
}

// Whatever the bytes, the reader returns a record by its rule: a setting whose line does not
// convert keeps its zero; a setting's value comes from its own line alone; a short file reads
// its last line for the settings after it.
TEST(SettingsRead, RandomBytesNeverCrashTheReaderNorBendItsRule) {
    // A fixed seed makes the 2000 rounds produce the same texts on every run, so a failing round
    // number can be replayed.
    std::mt19937 random(7);
    // These count, for each line, the rounds that used it and the rounds that kept it at zero.
    // They are checked at the end to show the generator reaches both outcomes.
    std::array<int, kSettingsLineCount> readCount{}, keptCount{};
    for (int round = 0; round < 2000; ++round) {
        const std::string text = RandomSettingsText(random, round);
        SCOPED_TRACE("round " + std::to_string(round));
        const SettingsReading reading = ReadSettingsFromMemory(text);
        // The detailed reader and the plain loader must agree. An ASSERT here ends the whole test
        // at the first round where they differ.
        ASSERT_EQ(reading.settings, LoadSettingsFromMemory(text));
        // With no line read there is nothing to check line by line, and the record must be the
        // zero record.
        if (reading.lineCount == 0) {
            EXPECT_EQ(reading.settings, GameSettings{});
            continue;
        }
        const auto fields = FieldsInFileOrder(reading.settings);
        for (int line = 0; line < kSettingsLineCount; ++line) {
            SCOPED_TRACE("line " + std::to_string(line + 1));
            const auto index = static_cast<std::size_t>(line);
            const std::string& own = reading.text[index];
            // Whatever ending the text used, a lone CR included, the stored line text holds no CR
            // or LF.
            EXPECT_EQ(own.find_first_of("\r\n"), std::string::npos);
            // Slots past the last line hold a copy of the last line's text, which is how a short
            // file repeats it.
            if (line >= reading.lineCount) {
                EXPECT_EQ(own, reading.text[static_cast<std::size_t>(reading.lineCount - 1)]);
            }
            if (!reading.used[index]) {
                EXPECT_EQ(fields[index], 0.0);
                ++keptCount[index];
                continue;
            }
            ++readCount[index];
            // The texture size also follows the screen's lines; every other setting reads the
            // same from a file that is its own line alone.
            if (line == 2) continue;
            // A one-line file repeats that line into every slot, so the line reaches its own field
            // there and must give the same value it gave in the full file.
            const SettingsReading alone = ReadSettingsFromMemory(own + "\r\n");
            EXPECT_TRUE(alone.used[index]);
            EXPECT_EQ(FieldsInFileOrder(alone.settings)[index], fields[index]);
        }
        // The record is the one its 20 lines' texts give, written out again.
        std::string again;
        // CRLF is used whatever the original endings were, so this also shows that the endings do
        // not affect the record.
        for (const std::string& own : reading.text) again += own + "\r\n";
        const SettingsReading reread = ReadSettingsFromMemory(again);
        EXPECT_EQ(reread.settings, reading.settings);
        // The used flags must match too, since a kept zero and a zero read from the file look the
        // same in the record.
        EXPECT_EQ(reread.used, reading.used);
    }
    // Every line must have been read in some round and kept at zero in another. Otherwise the
    // checks above could pass without ever taking one of the two branches.
    for (int line = 0; line < kSettingsLineCount; ++line) {
        const auto index = static_cast<std::size_t>(line);
        EXPECT_GT(readCount[index], 0) << "line " << line + 1 << " never read";
        EXPECT_GT(keptCount[index], 0) << "line " << line + 1 << " never kept at zero";
    }
}

struct ResolutionCase {
    const char* text;
    bool ok;
    float width, height;
};

void PrintTo(const ResolutionCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class ResolutionTest : public ::testing::TestWithParam<ResolutionCase> {};

// ParseResolution returns an optional pair with the width first.
TEST_P(ResolutionTest, SplitsAtEveryX) {
    const auto& c = GetParam();
    const auto parsed = ParseResolution(c.text);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(parsed->first, c.width);
        EXPECT_EQ(parsed->second, c.height);
    }
}

// Either case of x splits the text, blanks around the numbers are allowed, and a third part after
// the height is ignored. A single number, words or a missing width give no value.
INSTANTIATE_TEST_SUITE_P(Table, ResolutionTest,
                         ::testing::Values(ResolutionCase{"800x600", true, 800, 600},
                                           ResolutionCase{"800X600", true, 800, 600},
                                           ResolutionCase{" 1024 X 768 ", true, 1024, 768},
                                           ResolutionCase{"1280x1024x32", true, 1280, 1024},
                                           ResolutionCase{"1280", false, 0, 0},
                                           ResolutionCase{"widexhigh", false, 0, 0},
                                           ResolutionCase{"x600", false, 0, 0}));

// Gives each test its own new folder under /tmp for saves, with helpers that read and write its
// bwd.cfg as raw bytes.
class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bwcfgXXXXXX";
        // mkdtemp replaces the six Xs in place and creates the folder, so the pattern must be a
        // writable array.
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override {
        // Some tests set the folder to 0555. Without restoring write permission, remove_all could
        // not delete the entries inside it.
        chmod(folder_.c_str(), 0755);
        std::filesystem::remove_all(folder_);
    }
    std::string Read() const {
        // Binary mode returns the bytes unchanged, CR included, so comparisons with kDefaultFile
        // are exact.
        std::ifstream in(folder_ / "bwd.cfg", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before any save runs.
        std::ofstream(folder_ / "bwd.cfg", std::ios::binary) << text;
    }
    std::filesystem::path folder_;
};

TEST_F(SettingsFolder, SaveWritesTheFileAndLoadReadsItBack) {
    GameSettings settings = LoadSettingsFromMemory(kDefaultFile);
    // The upper-case X checks that saving accepts the same spellings as ParseResolution.
    const SettingsDialogValues values{.resolutionText = "1280X1024",
                                      .texturePosition = 1,
                                      .announcers = true,
                                      .soundFx = true,
                                      .music = true,
                                      .btnP1Cock = 0,
                                      .btnP1Fire = 1,
                                      .btnP2Cock = 0,
                                      .btnP2Fire = 1};
    // nullopt means success, and the record passed in is updated to the saved size.
    ASSERT_EQ(SaveSettingsFile(folder_, values, settings), std::nullopt);
    EXPECT_EQ(settings.ResWidth, 1280);
    const GameSettings back = ReadProgramFolderSettings(folder_);
    EXPECT_EQ(back.ResWidth, 1280);
    EXPECT_EQ(back.ResHeight, 1024);
    EXPECT_EQ(back.KeyCoinUp, 53);
    // One entry means bwd.cfg alone, so whatever the save wrote first was renamed into place or
    // removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1)
        << "no temporary file is left behind";
}

TEST_F(SettingsFolder, BadResolutionLeavesTheOldFileUntouched) {
    Write(kDefaultFile);
    GameSettings settings = LoadSettingsFromMemory(kDefaultFile);
    // An unparseable resolution fails before the file is touched. The message quotes the text, and
    // the record keeps its old width.
    const auto error = SaveSettingsFile(folder_, {.resolutionText = "big"}, settings);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("big"), std::string::npos);
    EXPECT_EQ(Read(), kDefaultFile);
    EXPECT_EQ(settings.ResWidth, 640);
}

TEST_F(SettingsFolder, UnwritableFolderKeepsTheOldFileAndSaysWhy) {
    // For root, permission bits do not stop writes, so the 0555 folder below would not make the
    // save fail.
    if (geteuid() == 0) {
        // Root writes anywhere; a folder that does not exist stands in for one we cannot write.
        GameSettings settings{};
        const auto error =
            SaveSettingsFile(folder_ / "missing", {.resolutionText = "640x480"}, settings);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find("bwd.cfg"), std::string::npos);
        return;
    }
    Write(kDefaultFile);
    // With no write permission on the folder, no new file can be created beside bwd.cfg. The save
    // must report an error and leave the old bytes as they were.
    chmod(folder_.c_str(), 0555);
    GameSettings settings{};
    const auto error = SaveSettingsFile(folder_, {.resolutionText = "800x600"}, settings);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(Read(), kDefaultFile);
}

// Masks off the file type and keeps the permission, setuid, setgid and sticky bits. stat follows
// links, so a link's path reports its target's mode.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Players keep their settings elsewhere and link bwd.cfg to them: the link stays, the file it
// points to gets the new settings, and nothing is left over in either folder.
TEST_F(SettingsFolder, SavingThroughALinkReplacesTheLinkedFile) {
    const struct {
        const char* name;
        const char* linkText;  // relative to folder_
        bool targetExists;
    } cases[] = {
        {"relative link", "real/settings.cfg", true},
        {"link to a link", "real/second-link", true},
        {"link to a file not made yet", "real/settings.cfg", false},
    };
    for (const auto& c : cases) {
        // The folder is rebuilt each round, so links and files from the previous case cannot
        // affect the next.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "real");
        const auto real = folder_ / "real/settings.cfg";
        if (c.targetExists) std::ofstream(real, std::ios::binary) << kDefaultFile;
        if (std::string(c.linkText) == "real/second-link")
            std::filesystem::create_symlink("settings.cfg", folder_ / "real/second-link");
        // A link target is resolved from the link's own folder, so "real/settings.cfg" from
        // bwd.cfg names folder_/real/settings.cfg. In the third case that file does not exist yet,
        // so the link dangles until the save.
        std::filesystem::create_symlink(c.linkText, folder_ / "bwd.cfg");

        GameSettings settings = LoadSettingsFromMemory(kDefaultFile);
        ASSERT_EQ(SaveSettingsFile(folder_, {.resolutionText = "1024x768"}, settings), std::nullopt)
            << c.name;
        // The save must not have replaced the link itself with a plain file.
        EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "bwd.cfg")) << c.name;
        EXPECT_EQ(ReadProgramFolderSettings(folder_).ResWidth, 1024) << c.name;
        // Read also goes through the link, so this checks the bytes now in the target.
        EXPECT_EQ(LoadSettingsFromMemory(Read()).ResHeight, 768) << c.name;
        // The real folder holds settings.cfg, plus second-link in the chained case. Any further
        // entry would be a leftover temporary file.
        const auto expected = std::string(c.linkText) == "real/second-link" ? 2 : 1;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "real"), {}),
                  expected)
            << c.name << ": no temporary file is left behind";
        // folder_ must hold only the real folder and the bwd.cfg link.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2) << c.name;
    }
}

TEST_F(SettingsFolder, SavingKeepsTheFilesPermissions) {
    // Every mode includes owner write, so Write can overwrite the file at the start of each round.
    for (const mode_t mode : {0600, 0640, 0664, 0666}) {
        Write(kDefaultFile);
        chmod((folder_ / "bwd.cfg").c_str(), mode);
        GameSettings settings{};
        ASSERT_EQ(SaveSettingsFile(folder_, {.resolutionText = "800x600"}, settings), std::nullopt);
        // The replaced file must carry the same mode, which is printed in octal on failure.
        EXPECT_EQ(ModeOf(folder_ / "bwd.cfg"), mode) << std::oct << mode;
        EXPECT_EQ(ReadProgramFolderSettings(folder_).ResWidth, 800);
    }
}

// A read-only file is the player's way of pinning the settings: refused with a message, the
// file left byte for byte, directly or behind a link.
TEST_F(SettingsFolder, AReadOnlyFileIsRefusedAndKept) {
    for (const bool linked : {false, true}) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "real");
        // In the linked case the read-only file is the target and bwd.cfg is a link to it.
        const auto file = linked ? folder_ / "real/settings.cfg" : folder_ / "bwd.cfg";
        std::ofstream(file, std::ios::binary) << kDefaultFile;
        if (linked) std::filesystem::create_symlink("real/settings.cfg", folder_ / "bwd.cfg");
        chmod(file.c_str(), 0444);

        GameSettings settings = LoadSettingsFromMemory(kDefaultFile);
        const auto error = SaveSettingsFile(folder_, {.resolutionText = "1024x768"}, settings);
        ASSERT_TRUE(error.has_value()) << "linked " << linked;
        // The message names bwd.cfg by its path in folder_, not by the link's target.
        EXPECT_NE(error->find((folder_ / "bwd.cfg").string()), std::string::npos) << *error;
        EXPECT_NE(error->find("read-only"), std::string::npos) << *error;
        EXPECT_EQ(Read(), kDefaultFile);
        // Neither the content nor the mode may change, and the record keeps its old width as well.
        EXPECT_EQ(ModeOf(file), 0444u);
        EXPECT_EQ(settings.ResWidth, 640) << "settings stay as they were";
        EXPECT_EQ(std::filesystem::is_symlink(folder_ / "bwd.cfg"), linked);
    }
}

}  // namespace
}  // namespace bw
