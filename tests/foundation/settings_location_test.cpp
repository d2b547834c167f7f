/*
 * Tests how the game picks the folders for its settings, records and history from HOME and the XDG
 * variables, when it reads and saves bwd.cfg in the program folder rather than the player's own
 * folder, and how the save folder gets made. Environment turns a fixed map into the lookup these
 * functions take, so no case sees the real environment. TempFolder gives each test a fresh tree,
 * which MakeReadOnly locks by mode bits. The fixture tests call LocateSettings, then
 * EnsureSettingsFolder and SaveSettingsFile, in the order a save takes them.
 */
#include "settings/settings_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "settings/records_location.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// The map is captured by value, so the lookup outlives the caller's map. A name missing from the
// map reads as unset (nullopt), which is not the same as a variable set to "": the XdgEmpty and
// HomeEmpty rows use the second.
EnvironmentLookup Environment(std::map<std::string, std::string> variables) {
    return [variables](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(std::string(name));
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

// Only the write bits go; read and execute stay, so a locked folder can still be listed and
// entered. TempFolder's destructor adds the bits back so that it can remove the tree.
void MakeReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// --- The user folder from the environment ---------------------------------------------------

struct EnvironmentCase {
    const char* name;
    std::map<std::string, std::string> variables;
    // Compared as fs::path(""), the empty path, when the environment gives no usable folder.
    const char* folder;  // "" none
};

// Lets gtest print a failing row by its name instead of its bytes.
void PrintTo(const EnvironmentCase& c, std::ostream* out) {
    *out << c.name;
}

class UserFolder : public ::testing::TestWithParam<EnvironmentCase> {};

// The rows show the rule: an absolute, non-empty XDG_CONFIG_HOME wins; otherwise an absolute HOME
// gives HOME/.config; "brasswood" is then appended. With neither, the result is empty.
TEST_P(UserFolder, FollowsTheXdgRules) {
    EXPECT_EQ(UserSettingsFolder(Environment(GetParam().variables)), fs::path(GetParam().folder));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserFolder,
    ::testing::Values(
        EnvironmentCase{
            "XdgSet", {{"XDG_CONFIG_HOME", "/x/conf"}, {"HOME", "/home/p"}}, "/x/conf/brasswood"},
        EnvironmentCase{"XdgUnset", {{"HOME", "/home/p"}}, "/home/p/.config/brasswood"},
        EnvironmentCase{"XdgEmpty",
                        {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p"}},
                        "/home/p/.config/brasswood"},
        // A relative XDG_CONFIG_HOME is invalid and ignored.
        EnvironmentCase{"XdgRelative",
                        {{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/p"}},
                        "/home/p/.config/brasswood"},
        EnvironmentCase{"XdgWithoutHome", {{"XDG_CONFIG_HOME", "/x/conf"}}, "/x/conf/brasswood"},
        EnvironmentCase{"Nothing", {}, ""}, EnvironmentCase{"HomeEmpty", {{"HOME", ""}}, ""},
        EnvironmentCase{"HomeRelative", {{"HOME", "p"}}, ""}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& row) {
        // The row name becomes the test's suffix, so each name must be unique and made of letters,
        // digits or underscores.
        return std::string(row.param.name);
    });

// --- One rule for settings, records and history ---------------------------------------------

struct FoldersCase {
    const char* name;
    std::map<std::string, std::string> variables;
    // Each "" is the empty path, meaning that folder is not found.
    const char *settings, *records, *history;  // "" none
    // What the one message at start says in a game run ("" none).
    std::vector<std::string> says;
};

void PrintTo(const FoldersCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayerFolders : public ::testing::TestWithParam<FoldersCase> {};

// One environment drives all three folders, so the rows show HOME and the XDG variables resolved
// alike. The settings location is fixed at /opt/bw, not portable, as when no user folder is found.
TEST_P(PlayerFolders, TakeHomeAndTheXdgVariablesTheSameWay) {
    const FoldersCase& c = GetParam();
    const EnvironmentLookup environment = Environment(c.variables);
    EXPECT_EQ(UserSettingsFolder(environment), fs::path(c.settings));
    const RecordsLocation records = ResolveRecordsLocation(environment, "/opt/bw", false);
    EXPECT_EQ(records.recordsFolder, fs::path(c.records));
    EXPECT_EQ(records.historyFolder, fs::path(c.history));
    const SettingsLocation settings{.readFolder = "/opt/bw", .saveFolder = "/opt/bw"};
    const auto message = MissingFoldersMessage(environment, settings, records, false);
    // ASSERT, not EXPECT: it stops the test before message-> below could be used on an empty
    // optional. Each part is checked as a substring, so the parts' order in the message does not
    // matter.
    ASSERT_EQ(message.has_value(), !c.says.empty()) << message.value_or("");
    for (const std::string& part : c.says)
        EXPECT_NE(message->find(part), std::string::npos) << "\"" << part << "\" in " << *message;
}

// In NoHomeOnlyXdgData the records folder comes from XDG_DATA_HOME alone, with no HOME. In
// HomeRelative one message lists both losses, the fastest draws and the history.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerFolders,
    ::testing::Values(
        FoldersCase{"HomeOnly",
                    {{"HOME", "/home/p"}},
                    "/home/p/.config/brasswood",
                    "/home/p/.local/share/brasswood",
                    "/home/p/.local/state/brasswood",
                    {}},
        FoldersCase{"XdgEverywhere",
                    {{"HOME", "/home/p"},
                     {"XDG_CONFIG_HOME", "/c"},
                     {"XDG_DATA_HOME", "/d"},
                     {"XDG_STATE_HOME", "/s"}},
                    "/c/brasswood",
                    "/d/brasswood",
                    "/s/brasswood",
                    {}},
        // A relative HOME is used for none of them.
        FoldersCase{"HomeRelative",
                    {{"HOME", "p"}},
                    "",
                    "",
                    "",
                    {"HOME \"p\" is not an absolute path", "XDG_DATA_HOME is not set",
                     "XDG_STATE_HOME is not set",
                     "the fastest draws are not kept and the draw history and the bookkeeping are "
                     "not kept"}},
        // Only the data folder named: the history has none, and that is said.
        FoldersCase{"NoHomeOnlyXdgData",
                    {{"XDG_DATA_HOME", "/d"}},
                    "",
                    "/d/brasswood",
                    "",
                    {"HOME is not set", "XDG_STATE_HOME is not set",
                     "the draw history and the bookkeeping are not kept"}},
        // Relative XDG values are ignored for the folder below HOME.
        FoldersCase{"XdgRelative",
                    {{"HOME", "/h"},
                     {"XDG_CONFIG_HOME", "c"},
                     {"XDG_DATA_HOME", "d"},
                     {"XDG_STATE_HOME", ""}},
                    "/h/.config/brasswood",
                    "/h/.local/share/brasswood",
                    "/h/.local/state/brasswood",
                    {}},
        FoldersCase{
            "Nothing", {}, "", "", "", {"HOME is not set", "the fastest draws are not kept"}}),
    [](const ::testing::TestParamInfo<FoldersCase>& row) { return std::string(row.param.name); });

// The dialog saves settings only: without a folder of the player's own it says where they go.
TEST(PlayerFoldersMessage, TheDialogNamesTheSettingsFolderOnly) {
    // Both read and save in the shared data folder, as LocateSettings leaves them when no user
    // folder exists.
    const SettingsLocation settings{.readFolder = "/usr/share/brasswood",
                                    .saveFolder = "/usr/share/brasswood"};
    const RecordsLocation none;
    // The last argument true is the dialog's run. With an empty environment the message names
    // XDG_CONFIG_HOME and the folder where the settings go, and says nothing about draws.
    const auto message = MissingFoldersMessage(Environment({}), settings, none, true);
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("XDG_CONFIG_HOME is not set"), std::string::npos) << *message;
    EXPECT_NE(message->find("/usr/share/brasswood"), std::string::npos) << *message;
    EXPECT_EQ(message->find("draws"), std::string::npos) << *message;
    // An absolute HOME gives a user folder, so no message.
    EXPECT_FALSE(MissingFoldersMessage(Environment({{"HOME", "/h"}}), settings, none, true));
    const SettingsLocation portable{.portable = true, .readFolder = "/g", .saveFolder = "/g"};
    // A portable copy built with two "/g" paths for its records needs no message, even with no
    // HOME at all.
    EXPECT_FALSE(MissingFoldersMessage(Environment({}), portable, {"/g", "/g"}, false));
}

// --- Portable or the player's own file ------------------------------------------------------

// A program folder that is also the data folder (build tree, portable copy) and a config home.
class SettingsPlace : public ::testing::Test {
protected:
    // The program folder doubles as the data folder. Its shipped bwd.cfg is the 7 bytes " 640
    // \r\n", which later reads as width 640. HOME points at a separate empty folder, so only
    // XDG_CONFIG_HOME decides the player's file.
    SettingsPlace()
        : program(temp.Folder("game")),
          shipped(temp.File("game/bwd.cfg", " 640 \r\n")),
          configHome(temp.Folder("config")),
          environment(Environment({{"XDG_CONFIG_HOME", configHome.string()},
                                   {"HOME", temp.Folder("home").string()}})) {}

    // Must be declared first: members are built in declaration order, and every initializer above
    // calls temp.
    TempFolder temp;
    fs::path program, shipped, configHome;
    EnvironmentLookup environment;
};

// Folder and file are both writable, so reading and saving use the one shipped file.
TEST_F(SettingsPlace, PortableWhenTheProgramFolderHoldsAWritableFile) {
    const SettingsLocation at = LocateSettings(program, program, environment);
    EXPECT_TRUE(at.portable);
    EXPECT_EQ(at.ReadFile(), shipped);
    EXPECT_EQ(at.SaveFile(), shipped);
}

// Until the player's own file exists, reading still falls back to the shipped default, while saves
// go under XDG_CONFIG_HOME.
TEST_F(SettingsPlace, ThePlayersFileWhenTheProgramFolderIsReadOnly) {
    // Read-only by mode bits alone, so that the rule also holds when the tests run as root.
    MakeReadOnly(shipped);
    MakeReadOnly(program);
    const SettingsLocation at = LocateSettings(program, program, environment);
    EXPECT_FALSE(at.portable);
    EXPECT_EQ(at.ReadFile(), shipped) << "the shipped default until the first save";
    EXPECT_EQ(at.SaveFile(), configHome / "brasswood" / "bwd.cfg");
}

TEST_F(SettingsPlace, ThePlayersFileWhenOnlyTheFolderIsReadOnly) {
    // Saving renames a new file over the old one, which needs the folder.
    MakeReadOnly(program);
    EXPECT_FALSE(LocateSettings(program, program, environment).portable);
}

// A writable folder is not enough either: portable needs both the folder and the file writable.
TEST_F(SettingsPlace, ThePlayersFileWhenOnlyTheFileIsReadOnly) {
    MakeReadOnly(shipped);
    EXPECT_FALSE(LocateSettings(program, program, environment).portable);
}

// The program folder and the data folder differ here, as in an installed game. The first locate
// reads the shared default; the second shows that the player's file, once present, becomes the
// read folder.
TEST_F(SettingsPlace, AnInstalledProgramReadsTheSharedDefaultThenThePlayersFile) {
    // /usr/games holds no bwd.cfg; the default lies in /usr/share/games/brasswood.
    const fs::path games = temp.Folder("usr/games");
    const fs::path data = temp.Folder("usr/share/games/brasswood");
    temp.File("usr/share/games/brasswood/bwd.cfg");
    SettingsLocation at = LocateSettings(games, data, environment);
    EXPECT_FALSE(at.portable);
    EXPECT_EQ(at.readFolder, data);
    EXPECT_EQ(at.saveFolder, configHome / "brasswood");

    temp.File("config/brasswood/bwd.cfg");
    at = LocateSettings(games, data, environment);
    EXPECT_EQ(at.readFolder, configHome / "brasswood") << "once saved, the player's own file";
}

// With no HOME and no XDG variables there is no player's folder, so both reading and saving stay
// in the data folder.
TEST_F(SettingsPlace, WithoutAnyUserFolderTheDataFolderIsKept) {
    const fs::path games = temp.Folder("usr/games");
    const fs::path data = temp.Folder("usr/share/games/brasswood");
    const SettingsLocation at = LocateSettings(games, data, Environment({}));
    EXPECT_EQ(at.readFolder, data);
    EXPECT_EQ(at.saveFolder, data);
}

// Traces a whole save: locate, read, make the folder, save, then locate again. The second locate
// must read back exactly what the dialog wrote.
TEST_F(SettingsPlace, TheDialogSavesWhereTheNextStartReads) {
    MakeReadOnly(shipped);
    MakeReadOnly(program);
    const SettingsLocation first = LocateSettings(program, program, environment);
    GameSettings settings = ReadProgramFolderSettings(first.readFolder);
    EXPECT_EQ(settings.ResWidth, 640);

    ASSERT_EQ(EnsureSettingsFolder(first), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat(first.saveFolder.c_str(), &info), 0);
    // Only the permission bits are compared. 0700 means owner read, write and enter, and nothing
    // for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the player's folder is private";
    // The text "1024 x 768" is what the next read turns into ResWidth 1024.
    const SettingsDialogValues values{.resolutionText = "1024 x 768", .texturePosition = 2};
    ASSERT_EQ(SaveSettingsFile(first.saveFolder, values, settings), std::nullopt);

    const SettingsLocation next = LocateSettings(program, program, environment);
    EXPECT_EQ(next.ReadFile(), configHome / "brasswood" / "bwd.cfg");
    EXPECT_EQ(ReadProgramFolderSettings(next.readFolder).ResWidth, 1024);
    // 7 bytes is the length of " 640 \r\n", so the shipped file was neither rewritten nor
    // replaced.
    EXPECT_EQ(fs::file_size(shipped), 7u) << "the shipped default is untouched";
}

// --- Making the save folder -----------------------------------------------------------------

TEST(EnsureFolder, MakesEveryMissingLevelAndAcceptsAnExistingOne) {
    // Two missing levels, a and b, sit above the folder itself; a second call on the existing
    // folder must also succeed.
    TempFolder temp;
    SettingsLocation at;
    at.saveFolder = temp.Path() / "a" / "b" / "brasswood";
    ASSERT_EQ(EnsureSettingsFolder(at), std::nullopt);
    EXPECT_TRUE(fs::is_directory(at.saveFolder));
    EXPECT_EQ(EnsureSettingsFolder(at), std::nullopt) << "a second save finds it there";
}

// A regular file named config blocks every level below it. The message names that path, not the
// folder asked for.
TEST(EnsureFolder, NamesTheFolderWhenAFileIsInTheWay) {
    TempFolder temp;
    temp.File("config");
    SettingsLocation at;
    at.saveFolder = temp.Path() / "config" / "brasswood";
    const std::optional<std::string> message = EnsureSettingsFolder(at);
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find((temp.Path() / "config").string()), std::string::npos) << *message;

    // The save folder itself being a file also fails; finding an existing path is not enough.
    at.saveFolder = temp.Path() / "config";
    ASSERT_TRUE(EnsureSettingsFolder(at).has_value()) << "an existing file is no folder";
}

TEST(EnsureFolder, SaysWhyWhenTheParentIsReadOnly) {
    // Root ignores the missing write bit, so the expected failure would not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root may make folders in a read-only folder";
    TempFolder temp;
    MakeReadOnly(temp.Path());
    SettingsLocation at;
    at.saveFolder = temp.Path() / "brasswood";
    const std::optional<std::string> message = EnsureSettingsFolder(at);
    ASSERT_TRUE(message.has_value());
    // The message carries the system's error text for the failed creation.
    EXPECT_NE(message->find("Permission denied"), std::string::npos) << *message;
}

}  // namespace
}  // namespace bw
