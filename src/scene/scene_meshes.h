#pragma once
// The scene's meshes: read (on a worker, ahead of their turn), then put on the device with
// their materials and the boxes round their subsets.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/asset_reader.h"
#include "core/device.h"
#include "scene/scene_assets.h"

namespace bw {

// A mesh file read ahead of its turn; a failure is kept until then.
struct ParsedMesh {
    std::optional<MeshData> data;
    std::exception_ptr error;
};

ParsedMesh ParseMesh(const AssetReader& reader, const std::string& path);

struct LoadedMesh {
    MeshHandle mesh{};
    std::int32_t materialCount = 0;
    std::vector<MaterialRecord> materials;  // count + 1, the last one zero
    std::vector<std::string> textureNames;  // count, as stored
    std::vector<SubsetBox> boxes;           // count
    bool empty = true;                      // no triangles at all
};

// The mesh on the device, its materials (each lit by ambient light as by diffuse), the boxes
// round its subsets. Throws what reading it threw.
LoadedMesh LoadMesh(Device& device, const ParsedMesh& parsed);

}  // namespace bw
