// Loads each mesh the way the game does (assimp, aiProcess_ConvertToLeftHanded) and prints its
// subsets: material name, texture file, triangle count and bounds, plus the whole bounds.
// Build: g++ -std=c++20 -O1 tools/check_meshes.cpp -lassimp -o build-assets/check_meshes
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

int main(int argc, char** argv) {
  // A failed file is counted and the loop moves on to the next one. Any failure makes the exit
  // status 1.
  int failures = 0;
  for (int a = 1; a < argc; ++a) {
    // A fresh importer per file; the scene it returns belongs to the importer and is freed with it
    // at the end of each pass.
    Assimp::Importer importer;
    // ValidateDataStructure makes ReadFile reject malformed scenes, so they are reported as
    // failures.
    const aiScene* scene = importer.ReadFile(argv[a], aiProcess_ConvertToLeftHanded | aiProcess_ValidateDataStructure);
    if (scene == nullptr) {
      std::printf("%s: FAILED %s\n", argv[a], importer.GetErrorString());
      ++failures;
      continue;
    }
    std::printf("%s: %u materials, %u meshes\n", argv[a], scene->mNumMaterials, scene->mNumMeshes);
    // The bounds start inverted at plus and minus FLT_MAX, so the first vertex sets them. A scene
    // or mesh with no vertices prints those extremes.
    aiVector3D lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    unsigned total = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
      const aiMesh* mesh = scene->mMeshes[m];
      aiVector3D mlo(FLT_MAX, FLT_MAX, FLT_MAX), mhi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
      for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const aiVector3D& p = mesh->mVertices[v];
        mlo.x = std::min(mlo.x, p.x), mlo.y = std::min(mlo.y, p.y), mlo.z = std::min(mlo.z, p.z);
        mhi.x = std::max(mhi.x, p.x), mhi.y = std::max(mhi.y, p.y), mhi.z = std::max(mhi.z, p.z);
      }
      // The whole-scene bounds are merged from each mesh's own bounds.
      lo.x = std::min(lo.x, mlo.x), lo.y = std::min(lo.y, mlo.y), lo.z = std::min(lo.z, mlo.z);
      hi.x = std::max(hi.x, mhi.x), hi.y = std::max(hi.y, mhi.y), hi.z = std::max(hi.z, mhi.z);
      const aiMaterial* mat = scene->mMaterials[mesh->mMaterialIndex];
      aiString name, tex;
      // The results of Get and GetTexture are not checked; a missing name or texture leaves its
      // aiString empty in the output.
      mat->Get(AI_MATKEY_NAME, name);
      mat->GetTexture(aiTextureType_DIFFUSE, 0, &tex);
      // The total adds up mNumFaces of every subset.
      total += mesh->mNumFaces;
      std::printf("  subset %u (material %u %s, texture \"%s\"): %u triangles, x %.1f..%.1f y %.1f..%.1f z %.1f..%.1f\n", m,
                  mesh->mMaterialIndex, name.C_Str(), tex.C_Str(), mesh->mNumFaces, mlo.x, mhi.x, mlo.y, mhi.y, mlo.z, mhi.z);
    }
    std::printf("  total %u triangles, bounds x %.1f..%.1f y %.1f..%.1f z %.1f..%.1f\n", total, lo.x, hi.x, lo.y, hi.y, lo.z,
                hi.z);
  }
  return failures == 0 ? 0 : 1;
}
