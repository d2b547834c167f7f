/*
 * Loads a ".x" file into a MeshData with one index subset per material. The raw text is first
 * screened for material-list forms the importer would reorder. Assimp then reads and validates the
 * scene, triangulates it, joins identical vertices and generates normals. Each material's colours,
 * power and diffuse texture name fill records by material index. CollectNode walks the node tree,
 * baking each frame's transform into positions and normals and appending indices to the subset of
 * each mesh's material. Failures at every stage become AssetError naming the path.
 */
#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <fstream>
#include <sstream>

#include "platform/assets/asset_loaders.h"
#include "platform/assets/x_material_forms.h"

namespace bw {
namespace {

ColourValue ColourOf(const aiMaterial& material, const char* key, unsigned type, unsigned index) {
    aiColor4D c(0, 0, 0, 0);
    // A key the material lacks yields ColourValue's default instead of failing the load.
    if (material.Get(key, type, index, c) != AI_SUCCESS) return {};
    return {c.r, c.g, c.b, c.a};
}

// Appends the meshes of node and its children, placed by the frames they hang in.
void CollectNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
                 MeshData& out) {
    // Transforms compose from the root down, so a vertex in a grandchild passes through every
    // ancestor's frame.
    const aiMatrix4x4 placed = parent * node.mTransformation;
    // Normals use the inverse transpose of the 3x3 part, which keeps them perpendicular to
    // surfaces under non-uniform scale and drops translation.
    aiMatrix3x3 turn(placed);
    turn.Inverse().Transpose();
    for (unsigned k = 0; k < node.mNumMeshes; ++k) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[k]];
        // base shifts this mesh's own indices into the shared vertex list that every mesh appends
        // to.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            MeshVertex vertex;
            const aiVector3D p = placed * mesh.mVertices[v];
            vertex.position = {p.x, p.y, p.z};
            if (mesh.mNormals != nullptr) {
                aiVector3D n = turn * mesh.mNormals[v];
                // Renormalised because scaling in the frame changes a normal's length.
                n.NormalizeSafe();
                vertex.normal = {n.x, n.y, n.z};
            }
            if (mesh.mTextureCoords[0] != nullptr) {
                vertex.u = mesh.mTextureCoords[0][v].x;
                vertex.v = mesh.mTextureCoords[0][v].y;
            }
            out.vertices.push_back(vertex);
        }
        // at() throws std::out_of_range for a material index past the list, which LoadMeshFromX
        // turns into its own message.
        auto& indices = out.subsetIndices.at(mesh.mMaterialIndex);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // A ".x" face has three corners or more; fewer means the importer dropped a corner
            // whose index was out of range.
            if (face.mNumIndices != 3) {
                throw AssetError("a face of mesh \"" + std::string(mesh.mName.C_Str()) + "\" has " +
                                 std::to_string(face.mNumIndices) +
                                 " corners (a vertex index out of range?)");
            }
            for (unsigned c = 0; c < 3; ++c) {
                // An index past this mesh's vertices would land, once shifted by base, on another
                // mesh's vertices, so it is refused.
                if (face.mIndices[c] >= mesh.mNumVertices) {
                    throw AssetError("a face of mesh \"" + std::string(mesh.mName.C_Str()) +
                                     "\" names a vertex it lacks");
                }
                indices.push_back(base + face.mIndices[c]);
            }
        }
    }
    // Children are collected after the node's own meshes, so vertices are appended depth first in
    // child order.
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        CollectNode(scene, *node.mChildren[c], placed, out);
    }
}

}  // namespace

MeshData LoadMeshFromX(const std::string& path) {
    // Only inline material lists come back one subset per entry in list order; refuse the
    // other forms rather than show the display and marquee images on the wrong parts.
    std::ostringstream text;
    // Binary files are read whole too; UnsupportedMaterialForm looks only at text files and lets
    // the rest through.
    text << std::ifstream(path, std::ios::binary).rdbuf();
    if (const auto form = UnsupportedMaterialForm(text.str())) {
        throw AssetError("cannot load mesh " + path + ": " + *form +
                         " is not supported; write every material inside its mesh's "
                         "MeshMaterialList, one per entry");
    }
    Assimp::Importer importer;
    // With no processing flags the raw scene can be checked for meshes before validation runs.
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr) {
        throw AssetError("cannot load mesh " + path + ": " + importer.GetErrorString());
    }
    const bool empty = scene->mNumMeshes == 0;  // a mesh without faces: materials only
    if (!empty) {
        // Validation runs on its own first, so a malformed scene fails with assimp's reason before
        // the conversion steps touch it.
        scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure);
        if (scene == nullptr) {
            throw AssetError("cannot load mesh " + path + ": " + importer.GetErrorString());
        }
        // Left-handed conversion keeps the file's values, winding and texture coordinates.
        scene =
            importer.ApplyPostProcessing(aiProcess_ConvertToLeftHanded | aiProcess_Triangulate |
                                         aiProcess_JoinIdenticalVertices | aiProcess_GenNormals);
    }
    // This also catches a conversion step that failed after validation, and a scene without a root
    // node.
    if (scene == nullptr || scene->mRootNode == nullptr) {
        throw AssetError("cannot load mesh " + path + ": " + importer.GetErrorString());
    }
    MeshData out;
    // All three lists are sized by material count so entry i of each belongs to material i, and a
    // material no face uses still gets an empty subset.
    out.materials.resize(scene->mNumMaterials);
    out.textureNames.resize(scene->mNumMaterials);
    out.subsetIndices.resize(scene->mNumMaterials);
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial& m = *scene->mMaterials[i];
        MaterialRecord& record = out.materials[i];
        record.diffuse = ColourOf(m, AI_MATKEY_COLOR_DIFFUSE);
        record.specular = ColourOf(m, AI_MATKEY_COLOR_SPECULAR);
        record.emissive = ColourOf(m, AI_MATKEY_COLOR_EMISSIVE);
        float power = 0;
        // Without a shininess value, power keeps MaterialRecord's default.
        if (m.Get(AI_MATKEY_SHININESS, power) == AI_SUCCESS) record.power = power;
        aiString name;
        // Only the first diffuse texture is taken, and its name is kept exactly as the file wrote
        // it.
        if (m.GetTextureCount(aiTextureType_DIFFUSE) > 0 &&
            m.GetTexture(aiTextureType_DIFFUSE, 0, &name) == AI_SUCCESS) {
            out.textureNames[i] = name.C_Str();
        }
    }
    // out_of_range comes from the subset lookup in CollectNode; its AssetErrors are rethrown with
    // the path in front.
    try {
        CollectNode(*scene, *scene->mRootNode, aiMatrix4x4(), out);
    } catch (const std::out_of_range&) {
        throw AssetError("cannot load mesh " + path + ": a face names a material it lacks");
    } catch (const AssetError& e) {
        throw AssetError("cannot load mesh " + path + ": " + e.what());
    }
    return out;
}

}  // namespace bw
