/*
 * Reads a mesh file into memory apart from the device and keeps any exception for later; LoadMesh
 * then rethrows it, or copies the materials with ambient set to diffuse, works out one box per
 * subset and creates the device mesh. ParseMesh can run on a worker, and LoadMesh must run after
 * it, with the device, where a failed read is reported.
 */
#include "scene/scene_meshes.h"

#include <algorithm>

namespace bw {

ParsedMesh ParseMesh(const AssetReader& reader, const std::string& path) {
    ParsedMesh parsed;
    try {
        parsed.data = reader.Mesh(path);
    } catch (...) {
        // Catching everything keeps the worker from throwing; the exception travels in the result
        // to LoadMesh.
        parsed.error = std::current_exception();
    }
    return parsed;
}

namespace {

SubsetBox BoxOf(const MeshData& data, const std::vector<std::uint32_t>& indices) {
    SubsetBox box;
    bool first = true;
    for (std::uint32_t index : indices) {
        // An index past the vertex list is skipped, and a subset whose indices are all skipped
        // keeps the empty box, min 1 above max -1.
        if (index >= data.vertices.size()) continue;
        const Vector3& p = data.vertices[index].position;
        if (first) {
            box.min = box.max = p;
            first = false;
            continue;
        }
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return box;
}

}  // namespace

LoadedMesh LoadMesh(Device& device, const ParsedMesh& parsed) {
    if (parsed.error) std::rethrow_exception(parsed.error);
    const MeshData& data = *parsed.data;
    LoadedMesh out;
    out.materialCount = static_cast<std::int32_t>(data.materials.size());
    // The extra record, value-initialised by resize, is the empty last element.
    out.materials.resize(data.materials.size() + 1);
    for (std::size_t i = 0; i < data.materials.size(); ++i) {
        out.materials[i] = data.materials[i];
        out.materials[i].ambient = out.materials[i].diffuse;
    }
    out.textureNames = data.textureNames;
    for (const auto& indices : data.subsetIndices) out.boxes.push_back(BoxOf(data, indices));
    // This trims boxes for subsets beyond the material count, or pads with empty boxes when fewer
    // subsets were listed.
    out.boxes.resize(data.materials.size());
    out.empty = std::all_of(data.subsetIndices.begin(), data.subsetIndices.end(),
                            [](const auto& indices) { return indices.empty(); });
    out.mesh = device.CreateMesh(data);
    return out;
}

}  // namespace bw
