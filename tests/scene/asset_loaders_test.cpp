/*
 * Tests for loading meshes from text .x files and images from PNG files. Each test writes its
 * input into a fixture::TempFolder, then calls LoadMeshFromX or LoadImageFile. It then checks
 * either the returned MeshData or ImageData, or that the AssetError thrown contains the file's
 * path. The mesh tests require one subset per material, in file or list order. Materials no face
 * uses keep their slot, and forms whose order the loader cannot keep are refused. ThreeTriangles
 * and the kBrass, kDisplay and kSpare blocks build the text meshes that several tests share.
 */
#include "platform/assets/asset_loaders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "scene_fixture.h"

namespace bw {
namespace {

using fixture::XBox;
using fixture::XMaterial;

TEST(LoadMeshFromX, OneSubsetPerMaterialInFileOrderUnusedKept) {
    fixture::TempFolder folder("mesh");
    const auto path = folder.path() / "m.x";
    // The fields run diffuse r, g, b, a, then power, then emissive r, g, b, then texture name, as
    // the checks below read them back; the backslash path must come through unchanged.
    XMaterial red{1, 0, 0, 0.5f, 12, 0.1f, 0.2f, 0.3f, "C:\\art\\Wood.png"};
    XMaterial unused{0, 1, 0, 1, 0, 0, 0, 0, ""};
    XMaterial blue{0, 0, 1, 1, 3, 0, 0, 0, "maps/blue.png"};
    // Faces use materials 2 and 0; material 1 is used by none.
    fixture::WriteXMesh(path, {{{0, 0, 5}, {10, 20, 5}, 2}, {{-1, -2, 3}, {1, 2, 3}, 0}},
                        {red, unused, blue});
    const MeshData mesh = LoadMeshFromX(path.string());

    ASSERT_EQ(mesh.materials.size(), 3u);
    ASSERT_EQ(mesh.subsetIndices.size(), 3u);
    // Material 1 is used by no face but still keeps its slot, with an empty index list, so subset
    // i stays paired with material i and with textureNames[i].
    EXPECT_TRUE(mesh.subsetIndices[1].empty());
    EXPECT_EQ(mesh.subsetIndices[2].size(), 4u * 3u);  // a quad, both windings
    EXPECT_EQ(mesh.subsetIndices[0].size(), 4u * 3u);

    EXPECT_EQ(mesh.materials[0].diffuse, (ColourValue{1, 0, 0, 0.5f}));
    EXPECT_EQ(mesh.materials[0].emissive.r, 0.1f);
    EXPECT_EQ(mesh.materials[0].emissive.b, 0.3f);
    EXPECT_EQ(mesh.materials[0].power, 12.0f);
    // None of the written values lands in ambient, so it must stay a default ColourValue.
    EXPECT_EQ(mesh.materials[0].ambient, ColourValue{});
    EXPECT_EQ(mesh.textureNames,
              (std::vector<std::string>{"C:\\art\\Wood.png", "", "maps/blue.png"}));

    // The file's coordinates and texture coordinates as written: the material-2 quad lies in
    // the plane z = 5 with u, v from 0 to 1 at its corners (v = 0 at the top, y = 20).
    for (std::uint32_t index : mesh.subsetIndices[2]) {
        // ASSERT stops the loop before an out-of-range index is used to read vertices.
        ASSERT_LT(index, mesh.vertices.size());
        const MeshVertex& v = mesh.vertices[index];
        EXPECT_EQ(v.position.z, 5.0f);
        // The quad spans x 0..10 and y 0..20 at z 5, so its top edge y = 20 maps to v 0 and the
        // bottom edge y = 0 maps to v 1.
        if (v.position.y == 20.0f) {
            EXPECT_EQ(v.v, 0.0f);
        }
        if (v.position.y == 0.0f) {
            EXPECT_EQ(v.v, 1.0f);
        }
        if (v.position.x == 0.0f) {
            EXPECT_EQ(v.u, 0.0f);
        }
        if (v.position.x == 10.0f) {
            EXPECT_EQ(v.u, 1.0f);
        }
    }
    // Winding as written: the first triangle of the quad is (0,20,5), (10,20,5), (10,0,5).
    const auto& t = mesh.subsetIndices[2];
    // The first three indices of subset 2 form its first triangle; comparing them in order checks
    // that the winding is not reversed.
    EXPECT_EQ(mesh.vertices[t[0]].position, (Vector3{0, 20, 5}));
    EXPECT_EQ(mesh.vertices[t[1]].position, (Vector3{10, 20, 5}));
    EXPECT_EQ(mesh.vertices[t[2]].position, (Vector3{10, 0, 5}));
}

TEST(LoadMeshFromX, ReportsBadFilesByName) {
    fixture::TempFolder folder("mesh_bad");
    const auto missing = folder.path() / "missing.x";
    const auto garbage = folder.path() / "garbage.x";
    // The temporary ofstream is destroyed at the end of the statement, which flushes and closes
    // the file before it is loaded.
    std::ofstream(garbage) << "this is not a mesh";
    const auto badIndex = folder.path() / "bad_index.x";
    // The header and the three vertices are valid, but the one face names vertex 7 of the three,
    // so the file must be refused rather than read out of range.
    std::ofstream(badIndex) << "xof 0303txt 0032\nMesh m {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n"
                               " 1;\n 3;0,1,7;;\n}\n";
    // Each bad file must throw AssetError; if a call returns normally, that is reported as a
    // failure naming the file.
    for (const auto& path : {missing, garbage, badIndex}) {
        try {
            LoadMeshFromX(path.string());
            ADD_FAILURE() << path << " loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

// Three triangles whose material-list entries are 0, 1, 2, with the entries written by
// `materials` (the list's body after the face indices) and `before` ahead of the mesh.
std::string ThreeTriangles(const std::string& before, const std::string& materials,
                           bool withList = true) {
    // The triangles sit at x 0..1, 2..3 and 4..5, so a vertex's x tells which triangle, and so
    // which list entry, it came from.
    std::string text = "xof 0303txt 0032\n" + before +
                       "Mesh tri {\n 9;\n"
                       " 0;0;0;, 1;0;0;, 0;1;0;,\n 2;0;0;, 3;0;0;, 2;1;0;,\n"
                       " 4;0;0;, 5;0;0;, 4;1;0;;\n"
                       " 3;\n 3;0,2,1;, 3;3,5,4;, 3;6,8,7;;\n";
    // The list declares 3 materials and 3 faces, and gives face i entry i; the `materials` text
    // supplies the entries themselves.
    if (withList) text += " MeshMaterialList {\n  3;\n  3;\n  0, 1, 2;\n" + materials + " }\n";
    return text + "}\n";
}

// In Material template order: face colour RGBA, power 8, then zero specular and emissive colours.
const std::string kBrass = "Material Brass {\n 0.8;0.6;0.2;1.0;;\n 8.0;\n 0;0;0;;\n 0;0;0;;\n}\n";
const std::string kDisplay =
    "Material Display {\n 1;1;1;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n"
    " TextureFilename { \"playerdisplay.png\"; }\n}\n";

const std::string kSpare = "Material Spare {\n 0;1;0;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n}\n";

// One subset per material-list entry, in list order, also when two entries look alike.
TEST(LoadMeshFromX, InlineMaterialListsGiveOneSubsetPerEntryInListOrder) {
    fixture::TempFolder folder("mesh_inline");
    const auto path = folder.path() / "inline.x";
    // Brass appears twice; the two entries must stay separate subsets 0 and 2 rather than being
    // merged.
    std::ofstream(path) << ThreeTriangles("", kBrass + kDisplay + kBrass);
    const MeshData mesh = LoadMeshFromX(path.string());
    ASSERT_EQ(mesh.materials.size(), 3u);
    EXPECT_EQ(mesh.textureNames, (std::vector<std::string>{"", "playerdisplay.png", ""}));
    EXPECT_EQ(mesh.materials[0].diffuse, (ColourValue{0.8f, 0.6f, 0.2f, 1}));
    EXPECT_EQ(mesh.materials[2].diffuse, (ColourValue{0.8f, 0.6f, 0.2f, 1}));
    for (int subset = 0; subset < 3; ++subset) {
        const auto& indices = mesh.subsetIndices[static_cast<std::size_t>(subset)];
        ASSERT_EQ(indices.size(), 3u) << subset;
        for (std::uint32_t index : indices) {
            const float x = mesh.vertices[index].position.x;
            // Subset s may hold only vertices with x in [2s, 2s + 1]; for example, subset 1 holds
            // x 2..3, which proves the subsets follow list order.
            EXPECT_TRUE(x >= 2.0f * static_cast<float>(subset) &&
                        x <= 2.0f * static_cast<float>(subset) + 1)
                << subset;
        }
    }
}

// Forms the importer cannot give back one subset per entry: refused by name, not loaded with
// the display or marquee on the wrong part.
TEST(LoadMeshFromX, RefusesMaterialListFormsItCannotKeepInOrder) {
    // Beside the path, the message must contain `says`, which quotes the offending name in escaped
    // and shortened form.
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"entries naming top-level materials",
         ThreeTriangles(kBrass + kDisplay, "  { Brass }\n  { Display }\n  { Brass }\n"),
         "declared outside a mesh's material list (\"Brass\")"},
        {"top-level materials listed in another order",
         ThreeTriangles(kBrass + kDisplay + kSpare, "  { Display }\n  { Spare }\n  { Brass }\n"),
         "declared outside a mesh's material list (\"Brass\")"},
        {"an entry naming an earlier entry",
         ThreeTriangles("", kBrass + kDisplay + "  { Brass }\n"), "by reference (\"Brass\")"},
        {"a reference with its GUID",
         ThreeTriangles("",
                        kBrass + kDisplay + "  { Brass <12345678-1234-1234-1234-123456789abc> }\n"),
         "by reference (\"Brass\")"},
        {"an unused top-level material ahead of inline ones",
         ThreeTriangles("// spare\n" + kDisplay, kBrass + kDisplay + kBrass),
         "declared outside a mesh's material list (\"Display\")"},
        {"no material list", ThreeTriangles("", "", false), "without a material list (\"tri\")"},
        // Names from the file reach the terminal escaped and cut short.
        {"a name holding a terminal's control characters",
         ThreeTriangles("Material \x1b[2JWipe {\n 1;1;1;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n}\n",
                        kBrass + kDisplay + kBrass),
         "outside a mesh's material list (\"\\x1b[2JWipe\")"},
        {"a very long name",
         ThreeTriangles("", "", false).replace(17, 10, "Mesh " + std::string(300, 'm') + " {"),
         "without a material list (\"mmmmmmmmmmmmmmmmmmmmmmmm...\")"},
    };
    fixture::TempFolder folder("mesh_forms");
    // Every case reuses the same path; each write truncates it, so only the current case's text is
    // loaded.
    for (const auto& c : cases) {
        const auto path = folder.path() / "form.x";
        std::ofstream(path) << c.text;
        try {
            LoadMeshFromX(path.string());
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path.string()), std::string::npos) << c.name << ": " << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
        }
    }
}

// Template declarations, comments and frames around an inline list are fine.
TEST(LoadMeshFromX, TemplatesAndFramesAroundInlineListsLoad) {
    fixture::TempFolder folder("mesh_frames");
    const auto path = folder.path() / "framed.x";
    // The first 17 characters are the "xof 0303txt 0032\n" header, so substr(17) leaves only the
    // mesh, which can then be nested inside Frame Root.
    const std::string mesh = ThreeTriangles("", kBrass + kDisplay + kBrass).substr(17);
    // The template declaration, the '#' comment and the enclosing frame must all be skipped
    // without adding a material.
    std::ofstream(path) << "xof 0303txt 0032\n"
                           "template Material {\n <3D82AB4D-62DA-11cf-AB39-0020AF71E433>\n"
                           " ColorRGBA faceColor;\n FLOAT power;\n [...]\n}\n"
                           "# the cabinet\nFrame Root {\n"
                        << mesh << "}\n";
    const MeshData loaded = LoadMeshFromX(path.string());
    EXPECT_EQ(loaded.materials.size(), 3u);
}

// The game's own meshes, as tools/xmesh.py writes them, keep loading.
TEST(LoadMeshFromX, TheGamesOwnMeshesLoad) {
    for (const char* file : {"floor/floor.x", "needle/needle.x", "brasswood/brasswood.x"}) {
        // These files are read from the game's data folder on disk, not written by the fixture.
        const MeshData mesh = LoadMeshFromX(std::string(BW_GAME_DATA) + "/models/" + file);
        EXPECT_FALSE(mesh.materials.empty()) << file;
    }
}

TEST(LoadImageFile, ScalesWithPointSamplingAndKeepsAlpha) {
    fixture::TempFolder folder("image");
    const auto path = folder.path() / "band.png";
    // A 4×4 image whose first row is opaque red and whose other rows are blue with alpha 40.
    fixture::WritePngBand(path, 4, 4, 1, {255, 0, 0, 255}, {0, 0, 255, 40});
    const ImageData big = LoadImageFile(path.string(), 8, 8);
    ASSERT_EQ(big.width, 8);
    ASSERT_EQ(big.height, 8);
    ASSERT_EQ(big.rgba.size(), 8u * 8u * 4u);
    // Rows 0..1 come from source row 0, the rest from the transparent blue rows.
    EXPECT_EQ(big.rgba[(1 * 8 + 7) * 4 + 0], 255);
    EXPECT_EQ(big.rgba[(1 * 8 + 7) * 4 + 3], 255);
    // Row 2 takes a blue row: blue stays 255 next to alpha 40, so colour is not scaled by alpha.
    EXPECT_EQ(big.rgba[(2 * 8 + 0) * 4 + 2], 255);
    EXPECT_EQ(big.rgba[(2 * 8 + 0) * 4 + 3], 40);

    // The single output row takes source row 0 alone, so both pixels are pure opaque red, not a
    // blend with the blue rows.
    const ImageData small = LoadImageFile(path.string(), 2, 1);
    EXPECT_EQ(small.rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 255}));
}

TEST(LoadImageFile, ReportsBadFilesByName) {
    fixture::TempFolder folder("image_bad");
    const auto text = folder.path() / "text.png";
    // A file whose name ends in .png but holds plain text must still be refused.
    std::ofstream(text) << "hello";
    for (const auto& path : {folder.path() / "missing.png", text}) {
        try {
            LoadImageFile(path.string(), 4, 4);
            ADD_FAILURE() << path << " loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace bw
