#include "scene/scene_assets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <future>
#include <map>
#include <optional>

#include "core/mip_levels.h"
#include "core/plain_text.h"
#include "scene/file_lookup.h"
#include "scene/image_info.h"
#include "scene/image_prefetcher.h"
#include "scene/scene_meshes.h"

namespace bw {
namespace {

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

// Textures for one LoadSceneAssets call. The same file at the same size becomes one texture
// (textures are never changed, so sharing one is the same as making two).
class TextureMaker {
public:
    TextureMaker(Device& device, ImagePrefetcher& prefetcher)
        : device_(device), prefetcher_(prefetcher) {}

    TextureHandle Make(const std::string& path, std::int32_t width, std::int32_t height) {
        const std::string key = PictureKey(path, width, height);
        if (const auto it = made_.find(key); it != made_.end()) return it->second;
        const TextureHandle texture = device_.CreateTexture(Image(path, width, height));
        made_[key] = texture;
        return texture;
    }
    ImageData Image(const std::string& path, std::int32_t width, std::int32_t height) {
        return prefetcher_.Take(path, width, height);
    }
    Device& device() { return device_; }

private:
    Device& device_;
    std::map<std::string, TextureHandle> made_;
    ImagePrefetcher& prefetcher_;
};

// Display or marquee set: every image at the size of "<stem>_1.png".
std::vector<std::string> ImageSetFiles(const std::string& folder, const std::string& stem,
                                       const std::string& last) {
    std::vector<std::string> files;
    for (int k = 1; k <= 10; ++k) files.push_back(folder + stem + "_" + std::to_string(k) + ".png");
    files.push_back(folder + last);
    return files;
}

// Where the scene's files lie in the program folder. Reading ahead and loading both go by
// this, so what is read ahead is what is loaded.
struct SceneFiles {
    std::string floorFolder, cabinetFolder, graphics;
    std::string floorMesh, needleMesh, cabinetMesh;
    std::vector<std::string> displaySet, marqueeSet;

    explicit SceneFiles(const std::string& programFolder)
        : floorFolder(programFolder + "/models/floor/"),
          cabinetFolder(programFolder + "/models/brasswood/"),
          graphics(programFolder + "/graphics/"),
          floorMesh(floorFolder + "floor.x"),
          needleMesh(programFolder + "/models/needle/needle.x"),
          cabinetMesh(cabinetFolder + "brasswood.x"),
          displaySet(ImageSetFiles(cabinetFolder, "playerdisplay", "playerdisplay_draw.png")),
          marqueeSet(ImageSetFiles(cabinetFolder, "bwmarq", "bwmarq_gameover.png")) {}
};

// A material's texture beside its mesh.
std::string TexturePath(const std::string& meshFolder, const std::string& storedName) {
    return LookUpFile(meshFolder, TextureNameOf(storedName));
}

// The six overlays of a width x height screen: the picture below "graphics", where its quad
// lies, the size its texture is made at, and where it goes in SceneAssets.
struct OverlayPlace {
    const char* file;
    float x0, x1, y0, y1;
    float textureWidth, textureHeight;
    ScreenQuad SceneAssets::*quad;
    ScreenQuad SceneAssets::*visible;
    TextureHandle SceneAssets::*texture;
};
std::array<OverlayPlace, 6> OverlayPlaces(float W, float H) {
    using A = SceneAssets;
    return {{
        {"logo1.png", 0, W / 2, 0, H * 0.2f, W / 2, H * 0.2f, &A::Logo1Quad, &A::Logo1Visible,
         &A::Logo1Texture},
        {"logo2.png", W / 2, W, 0, H * 0.2f, W / 2, H * 0.2f, &A::Logo2Quad, &A::Logo2Visible,
         &A::Logo2Texture},
        {"coin.png", W / 3, (W / 3) * 2, H * 0.85f, H * 0.9f, W / 3, H * 0.05f, &A::CoinQuad,
         &A::CoinVisible, &A::CoinTexture},
        {"PressStart.png", W / 3, (W / 3) * 2, H * 0.8f, H * 0.9f, W / 3, H * 0.1f,
         &A::PressStartQuad, &A::PressStartVisible, &A::PressStartTexture},
        {"p1scr.png", 0, W / 2, 0, H, W / 2, H, &A::P1ScreenQuad, &A::P1ScreenVisible,
         &A::P1ScreenTexture},
        {"p2scr.png", W / 2, W, 0, H, W / 2, H, &A::P2ScreenQuad, &A::P2ScreenVisible,
         &A::P2ScreenTexture},
    }};
}

// Builds the quad, then creates its texture at the quad's size.
void MakeOverlay(TextureMaker& maker, const std::string& graphics, const OverlayPlace& place,
                 SceneAssets& assets) {
    ScreenQuad& quad = assets.*place.quad;
    quad = QuadOf(place.x0, place.x1, place.y0, place.y1, 0, 1, 0, 1);
    const ImageData image = maker.Image(graphics + place.file, RoundEdge(place.textureWidth),
                                        RoundEdge(place.textureHeight));
    assets.*place.visible = VisiblePart(quad, image);
    assets.*place.texture = maker.device().CreateTexture(image);
}

void LoadImageSet(TextureMaker& maker, const std::vector<std::string>& files, double maxTexSize,
                  std::array<TextureHandle, 12>& textures) {
    std::int32_t w = 0, h = 0;
    MeasureTexture(files[0], maxTexSize, w, h);
    for (std::size_t k = 0; k < files.size(); ++k) textures[k + 1] = maker.Make(files[k], w, h);
}

}  // namespace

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

struct ScenePreload::Impl {
    explicit Impl(const AssetReader& reader) : prefetcher(reader) {}
    ImagePrefetcher prefetcher;
    ParsedMesh floor, needle, cabinet;
    // The meshes parsed and every picture asked for, on a thread of its own (last: it ends
    // first, while what it fills still exists).
    std::future<void> reading;

    // Until the meshes are parsed; a failure there is thrown here.
    void Wait() {
        if (reading.valid()) reading.get();
    }
};

namespace {

// Reads the meshes and starts decoding every picture, in the order LoadSceneAssets uses them.
void ReadAhead(ScenePreload::Impl& impl, const AssetReader& reader, const GameSettings& settings,
               const std::string& programFolder) {
    const double maxTex = settings.MaxTexSize;
    const SceneFiles files(programFolder);
    const float W = settings.ResWidth, H = settings.ResHeight;
    ImagePrefetcher& prefetcher = impl.prefetcher;
    auto want = [&](const std::string& path) {
        try {
            std::int32_t w = 0, h = 0;
            MeasureTexture(path, maxTex, w, h);
            prefetcher.Want(path, w, h);
        } catch (const std::exception&) {
            // Left for the loading order to report.
        }
    };
    impl.floor = ParseMesh(reader, files.floorMesh);
    impl.needle = ParseMesh(reader, files.needleMesh);
    impl.cabinet = ParseMesh(reader, files.cabinetMesh);
    for (const auto& [mesh, folder] : {std::pair{&impl.floor, &files.floorFolder},
                                       std::pair{&impl.cabinet, &files.cabinetFolder}}) {
        if (!mesh->data) continue;
        for (const std::string& name : mesh->data->textureNames) {
            if (!name.empty()) want(TexturePath(*folder, name));
        }
    }
    for (const auto* set : {&files.displaySet, &files.marqueeSet}) {
        try {
            std::int32_t w = 0, h = 0;
            MeasureTexture(set->front(), maxTex, w, h);
            for (const std::string& file : *set) prefetcher.Want(file, w, h);
        } catch (const std::exception&) {
        }
    }
    for (const OverlayPlace& o : OverlayPlaces(W, H))
        prefetcher.Want(files.graphics + o.file, RoundEdge(o.textureWidth),
                        RoundEdge(o.textureHeight));
    prefetcher.Want(files.graphics + kReadoutFile, kReadoutAtlasWidth, kReadoutAtlasHeight);
}

}  // namespace

ScenePreload::ScenePreload(const AssetReader& reader, const GameSettings& settings,
                           const std::string& programFolder)
    : impl_(std::make_unique<Impl>(reader)) {
    impl_->reading =
        std::async(std::launch::async, [impl = impl_.get(), &reader, settings, programFolder] {
            ReadAhead(*impl, reader, settings, programFolder);
        });
}

ScenePreload::~ScenePreload() = default;

bool LoadSceneAssets(Device& device, const AssetReader& reader, const GameSettings& settings,
                     const std::string& programFolder, SceneAssets& assets, ScenePreload* preload) {
    const double maxTex = settings.MaxTexSize;
    const SceneFiles files(programFolder);
    const float W = settings.ResWidth, H = settings.ResHeight;

    // The files are read ahead (by the caller's preload, while the loading window shows, or
    // here); the device still gets everything in the loading order below, and a bad file is
    // reported when its turn comes.
    std::unique_ptr<ScenePreload> own;
    if (preload == nullptr) {
        own = std::make_unique<ScenePreload>(reader, settings, programFolder);
        preload = own.get();
    }
    preload->impl_->Wait();
    TextureMaker maker(device, preload->impl_->prefetcher);
    const ParsedMesh& floorFile = preload->impl_->floor;
    const ParsedMesh& needleFile = preload->impl_->needle;
    const ParsedMesh& cabinetFile = preload->impl_->cabinet;

    // Floor.
    LoadedMesh floor = LoadMesh(device, floorFile);
    assets.FloorMesh = floor.mesh;
    assets.FloorMaterialCount = floor.materialCount;
    assets.FloorMaterials = floor.materials;
    assets.FloorTextures.assign(floor.materials.size(), kNoTexture);
    assets.FloorBoxes = floor.boxes;
    for (std::int32_t i = 0; i < floor.materialCount; ++i) {
        if (floor.textureNames[i].empty()) continue;
        const std::string path = TexturePath(files.floorFolder, floor.textureNames[i]);
        std::int32_t w = 0, h = 0;
        MeasureTexture(path, maxTex, w, h);
        if (FileFound(path)) assets.FloorTextures[i] = maker.Make(path, w, h);
    }

    // Needle: materials only.
    LoadedMesh needle = LoadMesh(device, needleFile);
    assets.NeedleMesh = needle.mesh;
    assets.NeedleMaterialCount = needle.materialCount;
    assets.NeedleMaterials = needle.materials;
    if (!needle.boxes.empty()) assets.NeedleBox = needle.boxes[0];

    // Cabinet, with the display and marquee subsets.
    LoadedMesh cabinet = LoadMesh(device, cabinetFile);
    if (cabinet.empty) return false;
    assets.CabinetMesh = cabinet.mesh;
    assets.CabinetMaterialCount = cabinet.materialCount;
    assets.CabinetMaterials = cabinet.materials;
    assets.CabinetTextures.assign(cabinet.materials.size(), kNoTexture);
    assets.CabinetTexturePaths.assign(cabinet.materials.size(), std::string());
    assets.CabinetBoxes = cabinet.boxes;
    for (std::int32_t i = 0; i < cabinet.materialCount; ++i) {
        std::string path;
        std::int32_t w = 0, h = 0;
        if (!cabinet.textureNames[i].empty()) {
            const std::string name = TextureNameOf(cabinet.textureNames[i]);
            path = TexturePath(files.cabinetFolder, cabinet.textureNames[i]);
            MeasureTexture(path, maxTex, w, h);
            const std::string lower = LowerAscii(name);
            const auto subset = static_cast<std::int16_t>(i);
            if (lower == "playerdisplay.png") {
                if (assets.P2DisplaySubset == 0) {
                    assets.P2DisplaySubset = subset;
                    assets.DisplayTextures[0] = maker.Make(path, w, h);
                } else {
                    assets.P1DisplaySubset = subset;
                }
            }
            if (lower == "bwmarq.png") {
                assets.MarqueeSubset = subset;
                assets.MarqueeTextures[0] = maker.Make(path, w, h);
            }
        }
        assets.CabinetTexturePaths[i] = path;
        if (!path.empty() && FileFound(path)) {
            assets.CabinetTextures[i] = maker.Make(path, w, h);
        }
    }

    // Image sets beside the cabinet.
    LoadImageSet(maker, files.displaySet, maxTex, assets.DisplayTextures);
    LoadImageSet(maker, files.marqueeSet, maxTex, assets.MarqueeTextures);

    // Overlays, sized from the screen.
    for (const OverlayPlace& place : OverlayPlaces(W, H))
        MakeOverlay(maker, files.graphics, place, assets);
    try {
        assets.ReadoutTexture = device.CreateTexture(
            maker.Image(files.graphics + kReadoutFile, kReadoutAtlasWidth, kReadoutAtlasHeight));
    } catch (const AssetError& error) {
        // Only the draw time's readout goes; the game plays on.
        std::fprintf(stderr, "brasswood: no draw-time readout: %s\n", error.what());
    }
    return true;
}

}  // namespace bw
