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
    temp.Folder("share/brasswood/models");  // a neighbouring install does not win
    EXPECT_EQ(FindDataFolder(game), game);
}

TEST(DataFolder, TheSharedFolderBesideBinForAnInstalledProgram) {
    TempFolder temp;
    const fs::path bin = temp.Folder("usr/bin");
    temp.Folder("usr/share/brasswood/models");
    EXPECT_EQ(FindDataFolder(bin), fs::canonical(temp.Path() / "usr/share/brasswood"));
}

TEST(DataFolder, FollowsALinkedBinToItsRealParent) {
    TempFolder temp;
    temp.Folder("usr/bin");
    temp.Folder("usr/share/brasswood/models");
    // A merged-/usr layout: /bin links to usr/bin. Textually /bin/.. is the root; the file
    // system follows the link and finds /usr.
    fs::create_directory_symlink(temp.Path() / "usr/bin", temp.Path() / "bin");
    EXPECT_EQ(FindDataFolder(temp.Path() / "bin"),
              fs::canonical(temp.Path() / "usr/share/brasswood"));
}

TEST(DataFolder, TheExecutablesFolderWhenNeitherHoldsTheModels) {
    TempFolder temp;
    const fs::path bin = temp.Folder("usr/bin");
    temp.Folder("usr/share/brasswood/graphics");  // a broken install: no models/
    EXPECT_EQ(FindDataFolder(bin), bin);
}

}  // namespace
}  // namespace bw
