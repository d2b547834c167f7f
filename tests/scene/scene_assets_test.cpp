/*
 * Tests LoadSceneAssets against a temporary program folder written by fixture::WriteProgramFolder.
 * A RecordingDevice keeps every mesh and image the loader asks it to create. Most tests spoil or
 * add files, load, then check the SceneAssets fields and the recorded images, mapping each texture
 * handle back to its image through the handle's id. Table cases cover subset choice, name
 * matching, size caps, overlay geometry and error messages. VisiblePart is checked on its own.
 */
#include "scene/scene_assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/assets/file_asset_reader.h"
#include "scene_fixture.h"
#include "standins/recording_device.h"

namespace bw {
namespace {

const FileAssetReader kFiles;  // the game's files as the game reads them

namespace fs = std::filesystem;
using fixture::Rgba;
using fixture::XBox;
using fixture::XMaterial;

// The defaults give an 800x600 screen and a 512-texel cap on texture edges.
GameSettings Settings(float w = 800, float h = 600, double maxTex = 512) {
    GameSettings s;
    s.ResWidth = w;
    s.ResHeight = h;
    s.MaxTexSize = maxTex;
    return s;
}

// Handles map to createdTextures[id - 1], so these helpers rely on ids counting up from 1 in
// creation order. The first pixel is enough here because the fixture pictures are flat colours,
// apart from the label band.
Rgba ColourOf(const RecordingDevice& device, TextureHandle texture) {
    const ImageData& image = device.createdTextures.at(texture.id - 1);
    return {image.rgba[0], image.rgba[1], image.rgba[2], image.rgba[3]};
}

std::pair<int, int> SizeOf(const RecordingDevice& device, TextureHandle texture) {
    const ImageData& image = device.createdTextures.at(texture.id - 1);
    return {image.width, image.height};
}

// A mesh with one small quad per material, each material naming the given texture.
void WriteQuads(const fs::path& path, const std::vector<std::string>& textureNames) {
    std::vector<XBox> boxes;
    std::vector<XMaterial> materials;
    // Quads are 5 units wide, spaced 10 apart along x and flat in z, and quad i uses material i.
    // Every material has face colour (0.5, 0.25, 1, 0.75), power 4 and no emission.
    for (std::size_t i = 0; i < textureNames.size(); ++i) {
        const float x = static_cast<float>(i) * 10;
        boxes.push_back({{x, 0, 0}, {x + 5, 5, 0}, static_cast<int>(i)});
        XMaterial m{0.5f, 0.25f, 1, 0.75f, 4, 0, 0, 0, textureNames[i]};
        materials.push_back(m);
    }
    fixture::WriteXMesh(path, boxes, materials);
}

class InitGeometryTest : public ::testing::Test {
protected:
    // The constructor writes a fresh, complete program folder for each test before its body runs,
    // and the folder is removed with the fixture.
    InitGeometryTest() : folder_("init_geometry") { fixture::WriteProgramFolder(folder_.path()); }
    fs::path Cabinet() const { return folder_.path() / "models/brasswood"; }
    fs::path Floor() const { return folder_.path() / "models/floor"; }
    // Loads into the fixture's own device and assets. Table tests that load several times build
    // their own device and assets for each case instead.
    bool Load(const GameSettings& settings = Settings()) {
        return LoadSceneAssets(device_, kFiles, settings, folder_.str(), assets_);
    }

    fixture::TempFolder folder_;
    RecordingDevice device_;
    SceneAssets assets_;
};

TEST_F(InitGeometryTest, LoadsTheWholeScene) {
    ASSERT_TRUE(Load());
    // Floor, needle and cabinet give 3 meshes. The cabinet arrays hold one slot more than the 5
    // materials, and that extra slot must stay default. Ambient must equal diffuse in every slot.
    EXPECT_EQ(device_.createdMeshes.size(), 3u);
    EXPECT_EQ(assets_.FloorMaterialCount, 1);
    EXPECT_EQ(assets_.NeedleMaterialCount, 1);
    ASSERT_EQ(assets_.CabinetMaterialCount, 5);
    ASSERT_EQ(assets_.CabinetMaterials.size(), 6u);
    ASSERT_EQ(assets_.CabinetTextures.size(), 6u);
    EXPECT_EQ(assets_.CabinetMaterials[5], MaterialRecord{});
    for (const MaterialRecord& m : assets_.CabinetMaterials) EXPECT_EQ(m.ambient, m.diffuse);

    // The fixture cabinet lists body, P2 display, P1 display, marquee and an unused material. That
    // gives subsets 1, 2 and 3, and leaves slot 4 with no path and no texture.
    EXPECT_EQ(assets_.P2DisplaySubset, 1);
    EXPECT_EQ(assets_.P1DisplaySubset, 2);
    EXPECT_EQ(assets_.MarqueeSubset, 3);
    // "C:\art\playerdisplay.png" is looked for beside the cabinet.
    EXPECT_EQ(assets_.CabinetTexturePaths[1], (Cabinet() / "playerdisplay.png").string());
    EXPECT_EQ(assets_.CabinetTexturePaths[4], "");
    EXPECT_EQ(assets_.CabinetTextures[4], kNoTexture);
    EXPECT_EQ(ColourOf(device_, assets_.CabinetTextures[0]), fixture::colours::kBody);
    EXPECT_EQ(ColourOf(device_, assets_.CabinetTextures[2]), fixture::colours::kDisplayOwn);

    // Slot 0 of the display and marquee arrays holds the cabinet's own picture. Slots 1..11 come
    // from the numbered set files.
    EXPECT_EQ(ColourOf(device_, assets_.DisplayTextures[0]), fixture::colours::kDisplayOwn);
    EXPECT_EQ(ColourOf(device_, assets_.MarqueeTextures[0]), fixture::colours::kMarqueeOwn);
    for (int k = 1; k <= 11; ++k) {
        EXPECT_EQ(ColourOf(device_, assets_.DisplayTextures[k]), fixture::colours::Display(k));
        EXPECT_EQ(ColourOf(device_, assets_.MarqueeTextures[k]), fixture::colours::Marquee(k));
    }
    EXPECT_EQ(ColourOf(device_, assets_.FloorTextures[0]), fixture::colours::kFloor);
    EXPECT_EQ(ColourOf(device_, assets_.CoinTexture), fixture::colours::kCoin);
    EXPECT_EQ(ColourOf(device_, assets_.PressStartTexture), fixture::colours::kPressStart);
}

TEST_F(InitGeometryTest, PicksDisplayAndMarqueeSubsets) {
    struct Case {
        const char* name;
        std::vector<std::string> textures;
        std::int16_t p1, p2, marquee;
    };
    const std::string pd = "playerdisplay.png", mq = "bwmarq.png", body = "body.png";
    // In the expected values, a display match fills P2 while P2 is still 0 and fills P1 otherwise.
    // So in {pd, body, pd}, subset 0 sets P2 to 0, subset 2 overwrites it, and P1 stays 0. Names
    // match without regard to case and after the last backslash, while "art/..." matches nothing.
    const std::vector<Case> cases = {
        {"two displays", {body, pd, pd}, 2, 1, 0},
        {"three displays: the last is player 1's", {body, pd, pd, pd}, 3, 1, 0},
        {"display at subset 0 is taken again", {pd, body, pd}, 0, 2, 0},
        {"display at subset 0, three in all", {pd, body, pd, pd}, 3, 2, 0},
        {"name in capitals", {body, "PlayerDisplay.PNG", pd}, 2, 1, 0},
        {"name with a folder part", {body, "..\\art\\playerdisplay.png", pd}, 2, 1, 0},
        {"a slash is no separator", {body, "art/playerdisplay.png", pd}, 0, 2, 0},
        {"last marquee wins", {mq, body, mq, body}, 0, 0, 2},
    };
    // These two files let the capitalised and slashed names resolve, so every subset gets a
    // texture even when its name is not taken as a display.
    fixture::WritePng(Cabinet() / "PlayerDisplay.PNG", 8, 8, {1, 1, 1});
    fixture::WritePng(Cabinet() / "art/playerdisplay.png", 8, 8, {2, 2, 2});
    for (const Case& c : cases) {
        // The cabinet mesh is rewritten for each case, and each load gets a fresh device and fresh
        // assets.
        WriteQuads(Cabinet() / "brasswood.x", c.textures);
        RecordingDevice device;
        SceneAssets assets;
        ASSERT_TRUE(LoadSceneAssets(device, kFiles, Settings(), folder_.str(), assets)) << c.name;
        EXPECT_EQ(assets.P1DisplaySubset, c.p1) << c.name;
        EXPECT_EQ(assets.P2DisplaySubset, c.p2) << c.name;
        EXPECT_EQ(assets.MarqueeSubset, c.marquee) << c.name;
        for (std::size_t i = 0; i < c.textures.size(); ++i) {
            EXPECT_NE(assets.CabinetTextures[i], kNoTexture) << c.name << " subset " << i;
        }
    }
}

TEST_F(InitGeometryTest, FloorTexturesByNameRule) {
    // ".hidden.png" exists, yet slot 4 is expected to have no texture. Slot 3 names no texture at
    // all. The floor arrays again hold one slot beyond the material count.
    fixture::WritePng(Floor() / "Wood.png", 8, 8, {10, 0, 0});
    fixture::WritePng(Floor() / "maps/Stone.png", 8, 8, {20, 0, 0});
    fixture::WritePng(Floor() / "tile.png", 8, 8, {30, 0, 0});
    fixture::WritePng(Floor() / ".hidden.png", 8, 8, {40, 0, 0});
    // The backslash path keeps only "Wood.png", looked up beside the floor mesh, while
    // "maps/Stone.png" keeps its folder.
    WriteQuads(Floor() / "floor.x",
               {"C:\\art\\maps\\Wood.png", "maps/Stone.png", "tile.png", "", ".hidden.png"});
    ASSERT_TRUE(Load());
    ASSERT_EQ(assets_.FloorMaterialCount, 5);
    ASSERT_EQ(assets_.FloorTextures.size(), 6u);
    EXPECT_EQ(ColourOf(device_, assets_.FloorTextures[0]).r, 10);
    EXPECT_EQ(ColourOf(device_, assets_.FloorTextures[1]).r, 20);
    EXPECT_EQ(ColourOf(device_, assets_.FloorTextures[2]).r, 30);
    EXPECT_EQ(assets_.FloorTextures[3], kNoTexture) << "no texture named";
    EXPECT_EQ(assets_.FloorTextures[4], kNoTexture) << "a hidden file is measured but not found";
    EXPECT_EQ(assets_.FloorMaterials[0].ambient, (ColourValue{0.5f, 0.25f, 1, 0.75f}));
}

// Folders on the systems the meshes come from ignore letter case; the exact spelling wins
// when both exist.
TEST_F(InitGeometryTest, TextureNamesMatchFilesIgnoringCase) {
    // Only "wood.png" exists for "Wood.PNG" and only "maps/Stone.png" for "MAPS/stone.PNG", so
    // both resolve by ignoring case. Both spellings exist for "Tile.png", and colour 31 shows the
    // exact spelling is taken.
    fixture::WritePng(Floor() / "wood.png", 8, 8, {10, 0, 0});
    fixture::WritePng(Floor() / "maps/Stone.png", 8, 8, {20, 0, 0});
    fixture::WritePng(Floor() / "tile.png", 8, 8, {30, 0, 0});
    fixture::WritePng(Floor() / "Tile.png", 8, 8, {31, 0, 0});
    WriteQuads(Floor() / "floor.x", {"C:\\art\\Wood.PNG", "MAPS/stone.PNG", "Tile.png"});
    // The renamed marquee is still found as the marquee subset, and its recorded path carries the
    // spelling found on disk.
    fs::rename(Cabinet() / "bwmarq.png", Cabinet() / "BWMarq.png");
    ASSERT_TRUE(Load());
    EXPECT_EQ(ColourOf(device_, assets_.FloorTextures[0]).r, 10);
    EXPECT_EQ(ColourOf(device_, assets_.FloorTextures[1]).r, 20);
    EXPECT_EQ(ColourOf(device_, assets_.FloorTextures[2]).r, 31) << "the exact spelling first";
    EXPECT_EQ(assets_.CabinetTexturePaths[assets_.MarqueeSubset],
              (Cabinet() / "BWMarq.png").string());
    EXPECT_EQ(ColourOf(device_, assets_.MarqueeTextures[0]), fixture::colours::kMarqueeOwn);
}

TEST_F(InitGeometryTest, ATextureNameMatchingNoFileStopsTheStartNamingIt) {
    fixture::WritePng(Floor() / "wood.png", 8, 8, {10, 0, 0});
    // "wood.png" is only one letter away, and the error must name the path as written in the mesh,
    // inside the floor folder.
    WriteQuads(Floor() / "floor.x", {"Woods.png"});
    try {
        Load();
        ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find((Floor() / "Woods.png").string()), std::string::npos)
            << e.what();
    }
}

TEST_F(InitGeometryTest, CapsTextureEdgesAtMaxTexSize) {
    // Each edge is clamped to maxTex on its own, without keeping the aspect ratio. 300x1000 under
    // 256 becomes 256x256 and 2048x64 under 1024 becomes 1024x64; pictures within the cap keep
    // their size.
    struct Case {
        int w, h;
        double maxTex;
        std::pair<int, int> created;
    };
    const std::vector<Case> cases = {
        {1024, 512, 512, {512, 512}}, {256, 128, 512, {256, 128}},  {512, 512, 512, {512, 512}},
        {300, 1000, 256, {256, 256}}, {2048, 64, 1024, {1024, 64}},
    };
    for (const Case& c : cases) {
        // floor.png is overwritten for each case and loaded into a fresh device.
        fixture::WritePng(Floor() / "floor.png", c.w, c.h, {9, 9, 9});
        RecordingDevice device;
        SceneAssets assets;
        ASSERT_TRUE(
            LoadSceneAssets(device, kFiles, Settings(800, 600, c.maxTex), folder_.str(), assets));
        EXPECT_EQ(SizeOf(device, assets.FloorTextures[0]), c.created) << c.w << "x" << c.h;
    }
}

TEST_F(InitGeometryTest, ImageSetsTakeTheSizeOfTheirFirstImage) {
    // Every image of a set is created at the size of its _1 image, then capped. All displays come
    // out at 128x64, and all marquees at 256x32 from 1024x32. The 16x16 image 7 still keeps its
    // own colour.
    fixture::WritePng(Cabinet() / "playerdisplay_1.png", 128, 64, fixture::colours::Display(1));
    fixture::WritePng(Cabinet() / "playerdisplay_7.png", 16, 16, fixture::colours::Display(7));
    fixture::WritePng(Cabinet() / "bwmarq_1.png", 1024, 32, fixture::colours::Marquee(1));
    ASSERT_TRUE(Load(Settings(800, 600, 256)));
    for (int k = 1; k <= 11; ++k) {
        EXPECT_EQ(SizeOf(device_, assets_.DisplayTextures[k]), std::make_pair(128, 64)) << k;
        EXPECT_EQ(SizeOf(device_, assets_.MarqueeTextures[k]), std::make_pair(256, 32)) << k;
    }
    EXPECT_EQ(ColourOf(device_, assets_.DisplayTextures[7]), fixture::colours::Display(7));
}

TEST_F(InitGeometryTest, OverlayQuadsAndTexturesAt800x600) {
    // A cap of 64 lies below every overlay size checked below, so those sizes show that overlays
    // are not capped.
    ASSERT_TRUE(Load(Settings(800, 600, 64)));
    const ScreenQuad& coin = assets_.CoinQuad;
    // The coin spans the middle third of the width, 800/3 to 1600/3 (about 266.67 to 533.33), over
    // rows 510 to 540.
    EXPECT_FLOAT_EQ(coin[0].x, 800.0f / 3);
    EXPECT_FLOAT_EQ(coin[1].x, 800.0f / 3 * 2);
    EXPECT_FLOAT_EQ(coin[0].y, 510);
    EXPECT_FLOAT_EQ(coin[2].y, 540);
    EXPECT_NEAR(coin[0].x, 266.67, 0.01);
    EXPECT_NEAR(coin[3].x, 533.33, 0.01);
    // Corner order top-left, top-right, bottom-left, bottom-right; white, z 0, rhw 1.
    const float tu[4] = {0, 1, 0, 1}, tv[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(coin[k].tu, tu[k]);
        EXPECT_EQ(coin[k].tv, tv[k]);
        EXPECT_EQ(coin[k].tu2, tu[k]);
        EXPECT_EQ(coin[k].tv2, tv[k]);
        EXPECT_EQ(coin[k].colour, 0x00FFFFFFu);
        EXPECT_EQ(coin[k].specular, 0u);
        EXPECT_EQ(coin[k].z, 0.0f);
        EXPECT_EQ(coin[k].rhw, 1.0f);
    }
    struct Case {
        const char* name;
        TextureHandle texture;
        const ScreenQuad& quad;
        float x0, x1, y0, y1;
        std::pair<int, int> size;  // not capped by MaxTexSize
    };
    // Each expected texture size is the quad's pixel extent, with the coin's 266.67-pixel width
    // rounded to 267. Logos take half the width and 120 rows; labels take half the width and all
    // 600 rows.
    const std::vector<Case> cases = {
        {"logo1", assets_.Logo1Texture, assets_.Logo1Quad, 0, 400, 0, 120, {400, 120}},
        {"logo2", assets_.Logo2Texture, assets_.Logo2Quad, 400, 800, 0, 120, {400, 120}},
        {"coin", assets_.CoinTexture, assets_.CoinQuad, 266.667f, 533.333f, 510, 540, {267, 30}},
        {"press start",
         assets_.PressStartTexture,
         assets_.PressStartQuad,
         266.667f,
         533.333f,
         480,
         540,
         {267, 60}},
        {"p1 label", assets_.P1ScreenTexture, assets_.P1ScreenQuad, 0, 400, 0, 600, {400, 600}},
        {"p2 label", assets_.P2ScreenTexture, assets_.P2ScreenQuad, 400, 800, 0, 600, {400, 600}},
    };
    for (const Case& c : cases) {
        // Corners 0 and 3 are the top-left and bottom-right, so together they bound the quad.
        EXPECT_NEAR(c.quad[0].x, c.x0, 0.001) << c.name;
        EXPECT_NEAR(c.quad[3].x, c.x1, 0.001) << c.name;
        EXPECT_NEAR(c.quad[0].y, c.y0, 0.001) << c.name;
        EXPECT_NEAR(c.quad[3].y, c.y1, 0.001) << c.name;
        EXPECT_EQ(SizeOf(device_, c.texture), c.size) << c.name;
    }
}

TEST_F(InitGeometryTest, ReportsTheFirstBadFileInLoadingOrder) {
    // Pictures are decoded ahead, but failures come in the order the scene is loaded.
    fs::remove(Floor() / "floor.png");
    std::ofstream(Cabinet() / "brasswood.x") << "broken";
    fs::remove(folder_.path() / "graphics/logo1.png");
    try {
        Load();
        ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("floor.png"), std::string::npos) << e.what();
    }
}

TEST_F(InitGeometryTest, OneTexturePerFileAndSize) {
    ASSERT_TRUE(Load());
    // "playerdisplay.png" serves player 2's own image and both display subsets.
    EXPECT_EQ(assets_.DisplayTextures[0], assets_.CabinetTextures[1]);
    EXPECT_EQ(assets_.CabinetTextures[1], assets_.CabinetTextures[2]);
    EXPECT_EQ(assets_.MarqueeTextures[0], assets_.CabinetTextures[3]);
    // 3 + 1 + 22 + 6 = 32. Creating a texture twice for a shared file would raise this count.
    EXPECT_EQ(device_.createdTextures.size(), 3u + 1u + 22u + 6u) << "body, displays and marquee, "
                                                                     "floor, sets, overlays";
}

TEST(VisiblePart, KeepsOnlyTheTexelsThatShowWithTheSameMapping) {
    // 10 x 4 texels over a 100 x 40 pixel quad at (200, 300); texels (3..5, 1..2) show.
    ImageData image{10, 4, std::vector<std::uint8_t>(10 * 4 * 4, 0)};
    for (int y = 1; y <= 2; ++y)
        for (int x = 3; x <= 5; ++x) image.rgba[(y * 10 + x) * 4 + 3] = 1;
    const ScreenVertex tl = MakeScreenVertex(200, 300, 0, 1, 0x00FFFFFF, 0, 0, 0);
    const ScreenVertex br = MakeScreenVertex(300, 340, 0, 1, 0x00FFFFFF, 0, 1, 1);
    const ScreenQuad quad{tl, MakeScreenVertex(300, 300, 0, 1, 0x00FFFFFF, 0, 1, 0),
                          MakeScreenVertex(200, 340, 0, 1, 0x00FFFFFF, 0, 0, 1), br};

    // Each texel covers 10x10 pixels, so texels x 3..5 span 230..260 and rows 1..2 span 310..330.
    // Texture coordinates are texel edges over the image size: 3/10 = 0.3 to 6/10 = 0.6, and 1/4 =
    // 0.25 to 3/4 = 0.75.
    const ScreenQuad tight = VisiblePart(quad, image, 0);
    EXPECT_FLOAT_EQ(tight[0].x, 230);
    EXPECT_FLOAT_EQ(tight[0].y, 310);
    EXPECT_FLOAT_EQ(tight[3].x, 260);
    EXPECT_FLOAT_EQ(tight[3].y, 330);
    EXPECT_FLOAT_EQ(tight[0].tu, 0.3f);
    EXPECT_FLOAT_EQ(tight[0].tv, 0.25f);
    EXPECT_FLOAT_EQ(tight[3].tu, 0.6f);
    EXPECT_FLOAT_EQ(tight[3].tv, 0.75f);
    EXPECT_EQ(tight[1].tu2, tight[1].tu);

    // A margin of 2 widens x to texels 1..7, giving 210..280. Rows become -1..4, which are clipped
    // to 0..4, the quad's full 300..340.
    const ScreenQuad wide = VisiblePart(quad, image, 2);  // margin clipped at the edges
    EXPECT_FLOAT_EQ(wide[0].x, 210);
    EXPECT_FLOAT_EQ(wide[0].y, 300);
    EXPECT_FLOAT_EQ(wide[3].x, 280);
    EXPECT_FLOAT_EQ(wide[3].y, 340);

    ImageData clear{10, 4, std::vector<std::uint8_t>(10 * 4 * 4, 0)};
    // With no visible texel the result collapses, so corners 0 and 3 coincide.
    const ScreenQuad none = VisiblePart(quad, clear);
    EXPECT_EQ(none[0].x, none[3].x);
    EXPECT_EQ(none[0].y, none[3].y);
}

TEST_F(InitGeometryTest, EmptyCabinetStopsBeforeAnythingElse) {
    // A cabinet with no faces and one material makes the load return false rather than throw,
    // before any overlay or set texture is created.
    fixture::WriteXMesh(Cabinet() / "brasswood.x", {}, {XMaterial{}});
    EXPECT_FALSE(Load());
    EXPECT_EQ(assets_.CoinTexture, kNoTexture);
    EXPECT_EQ(assets_.DisplayTextures[1], kNoTexture);
}

TEST_F(InitGeometryTest, BadFilesStopTheStartNamingTheFile) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        std::string file;  // relative to the program folder
        std::string reason;
    };
    // remove and garble each return a spoil function bound to one file. garble overwrites the file
    // with text, so it exists but is neither a picture nor a mesh.
    auto remove = [](const char* file) {
        return [file](const fs::path& root) { fs::remove(root / file); };
    };
    auto garble = [](const char* file) {
        return [file](const fs::path& root) { std::ofstream(root / file) << "not a picture"; };
    };
    const std::vector<Case> cases = {
        {"missing floor mesh", remove("models/floor/floor.x"), "models/floor/floor.x", "mesh"},
        {"missing needle mesh", remove("models/needle/needle.x"), "models/needle/needle.x", "mesh"},
        {"broken cabinet mesh", garble("models/brasswood/brasswood.x"),
         "models/brasswood/brasswood.x", "mesh"},
        {"missing mesh texture", remove("models/brasswood/body.png"), "models/brasswood/body.png",
         "no such file"},
        {"mesh texture of no known kind", garble("models/floor/floor.png"),
         "models/floor/floor.png", "not a PNG"},
        {"missing display image", remove("models/brasswood/playerdisplay_4.png"),
         "models/brasswood/playerdisplay_4.png", "texture"},
        {"missing marquee size image", remove("models/brasswood/bwmarq_1.png"),
         "models/brasswood/bwmarq_1.png", "no such file"},
        {"missing overlay", remove("graphics/PressStart.png"), "graphics/PressStart.png",
         "texture"},
        {"overlay that does not decode", garble("graphics/coin.png"), "graphics/coin.png",
         "texture"},
    };
    for (const Case& c : cases) {
        // Each case gets its own fresh folder, so one spoiled file never carries over into the
        // next case.
        fixture::TempFolder root("bad_files");
        fixture::WriteProgramFolder(root.path());
        c.spoil(root.path());
        RecordingDevice device;
        SceneAssets assets;
        try {
            LoadSceneAssets(device, kFiles, Settings(), root.str(), assets);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            // The message must carry the full path under this case's folder and the reason word
            // from the table.
            EXPECT_NE(message.find((root.path() / c.file).string()), std::string::npos)
                << c.name << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
        }
    }
}

}  // namespace
}  // namespace bw
