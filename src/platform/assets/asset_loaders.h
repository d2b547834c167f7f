#pragma once
// Reading meshes and pictures from files into the device's plain records. No platform types
// leave this header: assimp and stb_image stay behind it.
#include <stdexcept>
#include <string>

#include "core/asset_reader.h"  // AssetError

namespace bw {

// A ".x" mesh with the file's own coordinates, winding and texture coordinates. One subset per
// material in file order, unused materials included; each material's diffuse (with its alpha),
// specular, emissive and power, ambient left zero; texture names exactly as stored. A text
// file whose meshes do not all list their materials inline (a material declared outside a
// list, an entry naming a material by reference, a mesh without a list) is refused.
// Throws AssetError.
MeshData LoadMeshFromX(const std::string& path);

// A picture decoded to RGBA8 and scaled to width x height with point sampling, alpha kept.
// Throws AssetError.
ImageData LoadImageFile(const std::string& path, int width, int height);

// Point-sampled scaling of RGBA8 pixels.
ImageData ScaleImagePoint(const ImageData& source, int width, int height);

}  // namespace bw
