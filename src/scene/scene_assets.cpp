#include "scene/scene_assets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "scene/image_info.h"

namespace bw {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// ReadImageSize with its failures turned into AssetError.
std::string MeasureImage(const std::string& path) {
    try {
        return ReadImageSize(path);
    } catch (const ImageFileError&) {
        throw AssetError("missing texture " + path + ": no such file");
    }
}

void MeasureTexture(const std::string& path, double maxTexSize, std::int32_t& width,
                    std::int32_t& height) {
    TextureEdge(MeasureImage(path), maxTexSize, path, width, height);
}

TextureHandle CreateTexture(Device& device, const std::string& path, std::int32_t width,
                            std::int32_t height) {
    return device.CreateTexture(LoadImageFile(path, width, height));
}

struct LoadedMesh {
    MeshHandle mesh = 0;
    std::int32_t materialCount = 0;
    std::vector<MaterialRecord> materials;  // count + 1, the last one zero
    std::vector<std::string> textureNames;  // count, as stored
    bool empty = true;                      // no triangles at all
};

// Mesh load steps 1 to 3: the mesh, its materials, ambient := diffuse.
LoadedMesh LoadMesh(Device& device, const std::string& path) {
    MeshData data = LoadMeshFromX(path);
    LoadedMesh out;
    out.materialCount = static_cast<std::int32_t>(data.materials.size());
    out.materials.resize(data.materials.size() + 1);
    for (std::size_t i = 0; i < data.materials.size(); ++i) {
        out.materials[i] = data.materials[i];
        out.materials[i].ambient = out.materials[i].diffuse;
    }
    out.textureNames = data.textureNames;
    out.empty = std::all_of(data.subsetIndices.begin(), data.subsetIndices.end(),
                            [](const auto& indices) { return indices.empty(); });
    out.mesh = device.CreateMesh(data);
    return out;
}

std::int32_t RoundEdge(float edge) {
    return static_cast<std::int32_t>(std::nearbyint(edge));
}

// Builds the quad, then creates its texture at the quad's size.
void MakeOverlay(Device& device, const std::string& path, float x0, float x1, float y0, float y1,
                 float textureWidth, float textureHeight, ScreenQuad& quad,
                 TextureHandle& texture) {
    constexpr std::uint32_t kWhite = 0x00FFFFFF;
    quad[0] = MakeScreenVertex(x0, y0, 0, 1, kWhite, 0, 0, 0);
    quad[1] = MakeScreenVertex(x1, y0, 0, 1, kWhite, 0, 1, 0);
    quad[2] = MakeScreenVertex(x0, y1, 0, 1, kWhite, 0, 0, 1);
    quad[3] = MakeScreenVertex(x1, y1, 0, 1, kWhite, 0, 1, 1);
    texture = CreateTexture(device, path, RoundEdge(textureWidth), RoundEdge(textureHeight));
}

// Display or marquee set: every image at the size of "<stem>_1.png".
void LoadImageSet(Device& device, const std::string& folder, const std::string& stem,
                  const std::string& last, double maxTexSize,
                  std::array<TextureHandle, 12>& textures) {
    std::int32_t w = 0, h = 0;
    MeasureTexture(folder + stem + "_1.png", maxTexSize, w, h);
    for (int k = 1; k <= 10; ++k) {
        textures[k] = CreateTexture(device, folder + stem + "_" + std::to_string(k) + ".png", w, h);
    }
    textures[11] = CreateTexture(device, folder + last, w, h);
}

}  // namespace

ScreenVertex MakeScreenVertex(float x, float y, float z, float rhw, std::uint32_t colour,
                              std::uint32_t specular, float tu, float tv) {
    return {x, y, z, rhw, colour, specular, tu, tv, tu, tv};
}

void TextureEdge(const std::string& size, double maxTexSize, const std::string& path,
                 std::int32_t& width, std::int32_t& height) {
    const auto bar = size.find('|');
    if (size.empty() || bar == std::string::npos) {
        throw AssetError("cannot read the size of " + path + ": not a PNG, GIF, BMP or JPEG file");
    }
    auto edge = [maxTexSize](const std::string& part) {
        const double value = std::stod(part);
        return static_cast<std::int32_t>(value < maxTexSize ? value : std::nearbyint(maxTexSize));
    };
    width = edge(size.substr(0, bar));
    height = edge(size.substr(bar + 1));
}

std::string TextureNameOf(const std::string& storedName) {
    const auto cut = storedName.rfind('\\');
    return cut == std::string::npos ? storedName : storedName.substr(cut + 1);
}

bool FileFound(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    if (file.filename().string().starts_with(".")) return false;  // hidden
    return fs::is_regular_file(file, error);
}

bool InitGeometry(Device& device, const GameSettings& settings, const std::string& programFolder,
                  SceneAssets& assets) {
    const double maxTex = settings.MaxTexSize;

    // Floor.
    const std::string floorFolder = programFolder + "/models/floor/";
    LoadedMesh floor = LoadMesh(device, floorFolder + "floor.x");
    assets.FloorMesh = floor.mesh;
    assets.FloorMaterialCount = floor.materialCount;
    assets.FloorMaterials = floor.materials;
    assets.FloorTextures.assign(floor.materials.size(), 0);
    for (std::int32_t i = 0; i < floor.materialCount; ++i) {
        if (floor.textureNames[i].empty()) continue;
        const std::string path = floorFolder + TextureNameOf(floor.textureNames[i]);
        std::int32_t w = 0, h = 0;
        MeasureTexture(path, maxTex, w, h);
        if (FileFound(path)) assets.FloorTextures[i] = CreateTexture(device, path, w, h);
    }

    // Needle: materials only.
    LoadedMesh needle = LoadMesh(device, programFolder + "/models/needle/needle.x");
    assets.NeedleMesh = needle.mesh;
    assets.NeedleMaterialCount = needle.materialCount;
    assets.NeedleMaterials = needle.materials;

    // Cabinet, with the display and marquee subsets.
    const std::string cabinetFolder = programFolder + "/models/brasswood/";
    LoadedMesh cabinet = LoadMesh(device, cabinetFolder + "brasswood.x");
    if (cabinet.empty) return false;
    assets.CabinetMesh = cabinet.mesh;
    assets.CabinetMaterialCount = cabinet.materialCount;
    assets.CabinetMaterials = cabinet.materials;
    assets.CabinetTextures.assign(cabinet.materials.size(), 0);
    assets.CabinetTexturePaths.assign(cabinet.materials.size(), std::string());
    for (std::int32_t i = 0; i < cabinet.materialCount; ++i) {
        std::string path;
        std::int32_t w = 0, h = 0;
        if (!cabinet.textureNames[i].empty()) {
            const std::string name = TextureNameOf(cabinet.textureNames[i]);
            path = cabinetFolder + name;
            MeasureTexture(path, maxTex, w, h);
            const std::string lower = Lower(name);
            const auto subset = static_cast<std::int16_t>(i);
            if (lower == "playerdisplay.png") {
                if (assets.P2DisplaySubset == 0) {
                    assets.P2DisplaySubset = subset;
                    assets.DisplayTextures[0] = CreateTexture(device, path, w, h);
                } else {
                    assets.P1DisplaySubset = subset;
                }
            }
            if (lower == "bwmarq.png") {
                assets.MarqueeSubset = subset;
                assets.MarqueeTextures[0] = CreateTexture(device, path, w, h);
            }
        }
        assets.CabinetTexturePaths[i] = path;
        if (!path.empty() && FileFound(path)) {
            assets.CabinetTextures[i] = CreateTexture(device, path, w, h);
        }
    }

    // Image sets beside the cabinet.
    LoadImageSet(device, cabinetFolder, "playerdisplay", "playerdisplay_draw.png", maxTex,
                 assets.DisplayTextures);
    LoadImageSet(device, cabinetFolder, "bwmarq", "bwmarq_gameover.png", maxTex,
                 assets.MarqueeTextures);

    // Overlays, sized from the screen.
    const std::string graphics = programFolder + "/graphics/";
    const float W = settings.ResWidth, H = settings.ResHeight;
    MakeOverlay(device, graphics + "logo1.png", 0, W / 2, 0, H * 0.2f, W / 2, H * 0.2f,
                assets.Logo1Quad, assets.Logo1Texture);
    MakeOverlay(device, graphics + "logo2.png", W / 2, W, 0, H * 0.2f, W / 2, H * 0.2f,
                assets.Logo2Quad, assets.Logo2Texture);
    MakeOverlay(device, graphics + "coin.png", W / 3, (W / 3) * 2, H * 0.85f, H * 0.9f, W / 3,
                H * 0.05f, assets.CoinQuad, assets.CoinTexture);
    MakeOverlay(device, graphics + "PressStart.png", W / 3, (W / 3) * 2, H * 0.8f, H * 0.9f, W / 3,
                H * 0.1f, assets.PressStartQuad, assets.PressStartTexture);
    MakeOverlay(device, graphics + "p1scr.png", 0, W / 2, 0, H, W / 2, H, assets.P1ScreenQuad,
                assets.P1ScreenTexture);
    MakeOverlay(device, graphics + "p2scr.png", W / 2, W, 0, H, W / 2, H, assets.P2ScreenQuad,
                assets.P2ScreenTexture);
    return true;
}

}  // namespace bw
