/*
 * Implements the disk-backed AssetReader by passing each request unchanged to a free loader:
 * meshes to LoadMeshFromX, pictures to LoadImageFile and fonts to BakeFontAtlas, so their
 * AssetError or empty result reaches the caller as is.
 */
#include "platform/assets/file_asset_reader.h"

#include "platform/assets/asset_loaders.h"
#include "platform/assets/font_atlas.h"

namespace bw {

MeshData FileAssetReader::Mesh(const std::string& path) const {
    return LoadMeshFromX(path);
}

ImageData FileAssetReader::Image(const std::string& path, int width, int height) const {
    return LoadImageFile(path, width, height);
}

std::optional<FontAtlas> FileAssetReader::Font(const std::string& fontFile, float pixelHeight,
                                               std::string& whyNot,
                                               std::string_view characters) const {
    return BakeFontAtlas(fontFile, pixelHeight, whyNot, characters);
}

}  // namespace bw
