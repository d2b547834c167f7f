#include "settings/data_folder.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

TEST(DataFolder, TheExecutablesFolderWhenItHoldsTheModels) {
    TempFolder temp;
    const fs::path game = temp.Folder("game");
    temp.Folder("game/models");
    temp.Folder("share/games/brasswood/models");  // a neighbouring install does not win
    EXPECT_EQ(FindDataFolder(game), game);
}

TEST(DataFolder, TheGamesDataFolderForAnInstalledProgram) {
    // Debian's place for a game: /usr/games/brasswood, its data in /usr/share/games/brasswood.
    TempFolder temp;
    const fs::path games = temp.Folder("usr/games");
    temp.Folder("usr/share/games/brasswood/models");
    temp.Folder("usr/share/brasswood/models");  // not where a game's data goes
    EXPECT_EQ(FindDataFolder(games), fs::canonical(temp.Path() / "usr/share/games/brasswood"));
}

TEST(DataFolder, FollowsALinkedGamesFolderToItsRealParent) {
    TempFolder temp;
    temp.Folder("usr/games");
    temp.Folder("usr/share/games/brasswood/models");
    // /games links to usr/games, as merged /usr links /bin. Textually /games/.. is the root;
    // the file system follows the link and finds /usr.
    fs::create_directory_symlink(temp.Path() / "usr/games", temp.Path() / "games");
    EXPECT_EQ(FindDataFolder(temp.Path() / "games"),
              fs::canonical(temp.Path() / "usr/share/games/brasswood"));
}

TEST(DataFolder, TheExecutablesFolderWhenNeitherHoldsTheModels) {
    TempFolder temp;
    const fs::path games = temp.Folder("usr/games");
    temp.Folder("usr/share/games/brasswood/graphics");  // a broken install: no models/
    EXPECT_EQ(FindDataFolder(games), games);
}

}  // namespace
}  // namespace bw
