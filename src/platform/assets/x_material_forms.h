#pragma once
// Which ".x" material-list forms the mesh loader can turn into subsets faithfully. The game
// needs one subset per entry of a mesh's material list, in list order; the importer keeps that
// only when every material is written inside the list ("MeshMaterialList { ... Material
// { ... } }"). It merges entries that name one shared material, puts materials declared
// outside a mesh first, and invents a grey material for a mesh without a list.
#include <optional>
#include <string>
#include <string_view>

namespace bw {

// For the text of a ".x" file: nullopt when every mesh lists its materials inline, else the
// form found that is not supported, in words ("a material declared outside a mesh (\"Wood\")",
// ...). Binary and compressed files are not looked at (nullopt).
std::optional<std::string> UnsupportedMaterialForm(std::string_view fileText);

}  // namespace bw
