#pragma once
// Everything the frame draws, loaded once at start-up: the floor, needle and cabinet meshes with
// their materials and textures, the score-display and marquee image sets, and the six overlay
// panels. Lives as long as the main window; nothing is reloaded or resized while the game runs.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/asset_reader.h"
#include "core/device.h"
#include "scene/overlay_quads.h"
#include "settings/game_settings.h"

namespace bw {

// The corners of a box round a subset's vertices, in the mesh's own coordinates (an empty
// subset has min above max).
struct SubsetBox {
    Vector3 min{1, 1, 1}, max{-1, -1, -1};
};

struct SceneAssets {
    // Per-mesh arrays hold one element per subset plus a last one that stays empty.
    MeshHandle FloorMesh{};
    std::int32_t FloorMaterialCount = 0;
    std::vector<MaterialRecord> FloorMaterials;
    std::vector<TextureHandle> FloorTextures;  // 0 where a subset has no texture
    std::vector<SubsetBox> FloorBoxes;         // per subset

    MeshHandle NeedleMesh{};
    std::int32_t NeedleMaterialCount = 0;
    std::vector<MaterialRecord> NeedleMaterials;
    SubsetBox NeedleBox;  // subset 0, the one drawn

    MeshHandle CabinetMesh{};
    std::int32_t CabinetMaterialCount = 0;
    std::vector<MaterialRecord> CabinetMaterials;
    std::vector<TextureHandle> CabinetTextures;
    std::vector<std::string> CabinetTexturePaths;  // full path, "" where a subset names none
    std::vector<SubsetBox> CabinetBoxes;           // per subset

    // 0 = the subset's own image, 1..10 = "_1".."_10", 11 = draw signal / game over.
    std::array<TextureHandle, 12> DisplayTextures{};
    std::array<TextureHandle, 12> MarqueeTextures{};
    std::int16_t P1DisplaySubset = 0;
    std::int16_t P2DisplaySubset = 0;
    std::int16_t MarqueeSubset = 0;

    TextureHandle Logo1Texture{}, Logo2Texture{}, CoinTexture{}, PressStartTexture{},
        P1ScreenTexture{}, P2ScreenTexture{};
    ScreenQuad Logo1Quad{}, Logo2Quad{}, CoinQuad{}, PressStartQuad{}, P1ScreenQuad{},
        P2ScreenQuad{};
    // What RenderHud draws of each overlay: the part of the quad where its picture is not fully
    // transparent (two texels of margin), with the same mapping of pixels to texels. Blending by
    // the picture's alpha leaves the rest unchanged, so the frame looks the same for a fraction
    // of the fill (the player labels are mostly transparent half screens).
    ScreenQuad Logo1Visible{}, Logo2Visible{}, CoinVisible{}, PressStartVisible{},
        P1ScreenVisible{}, P2ScreenVisible{};

    // The lit readout of the draw time: plate above, glyphs below (see kReadoutGlyphs).
    TextureHandle ReadoutTexture{};
};

// "graphics/readout.png": a 512 x 128 atlas, the plate in the top half, the glyphs of
// kReadoutGlyphs in cells of 32 x 64 pixels in the bottom half.
inline constexpr const char* kReadoutFile = "readout.png";
inline constexpr int kReadoutAtlasWidth = 512, kReadoutAtlasHeight = 128;
inline constexpr const char* kReadoutGlyphs = "0123456789.sP";

// Loads the scene from programFolder (no trailing separator): "/models/floor/floor.x",
// "/models/needle/needle.x", "/models/brasswood/brasswood.x" with the textures their
// materials name and the display and marquee sets, then the overlays in "/graphics/".
// Textures are capped at settings.MaxTexSize per edge; overlays are sized from ResWidth and
// ResHeight. Returns false only when the cabinet mesh loads but holds no triangles (nothing
// after it is loaded). Throws AssetError naming the file and the reason when a mesh or
// picture is missing, unreadable or of no known kind, and DeviceError from the device.
//
// The readout's atlas ("graphics/readout.png") is optional: without it the readout is left out
// (one message on stderr).
//
// preload: the same files read ahead (see ScenePreload); without one they are read here.
class ScenePreload;
bool LoadSceneAssets(Device& device, const AssetReader& reader, const GameSettings& settings,
                     const std::string& programFolder, SceneAssets& assets,
                     ScenePreload* preload = nullptr);

// The scene's files read ahead of the device, for the time the loading window shows: the
// meshes parsed and every picture decoded on worker threads, at the sizes settings ask for.
// LoadSceneAssets takes them in its loading order; a file that failed is reported there.
class ScenePreload {
public:
    // The reader outlives the preload.
    ScenePreload(const AssetReader& reader, const GameSettings& settings,
                 const std::string& programFolder);
    ~ScenePreload();
    ScenePreload(const ScenePreload&) = delete;
    ScenePreload& operator=(const ScenePreload&) = delete;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The texture edge rule: each edge of a "W|H" size is the smaller of itself and maxTexSize.
// Throws AssetError (naming path) when the size has no width part.
void TextureEdge(const std::string& size, double maxTexSize, const std::string& path,
                 std::int32_t& width, std::int32_t& height);

// The last piece of a material's texture name after every "\" ("/" is kept).
std::string TextureNameOf(const std::string& storedName);

// True when path names a normal file that is not hidden (its name does not begin with ".").
bool FileFound(const std::string& path);

}  // namespace bw
