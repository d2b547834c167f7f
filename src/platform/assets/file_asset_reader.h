#pragma once
// The game's files read from disk: ".x" meshes with assimp, pictures with libpng and
// stb_image, fonts with stb_truetype.
#include "core/asset_reader.h"

namespace bw {

class FileAssetReader final : public AssetReader {
public:
    MeshData Mesh(const std::string& path) const override;
    ImageData Image(const std::string& path, int width, int height) const override;
    std::optional<FontAtlas> Font(const std::string& fontFile, float pixelHeight,
                                  std::string& whyNot, std::string_view characters) const override;
};

}  // namespace bw
