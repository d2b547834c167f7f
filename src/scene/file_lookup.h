#pragma once
// Finding a file a mesh names in the mesh's folder. Mesh files are often written on systems
// whose folders ignore letter case, so "Wood.PNG" must still find "wood.png".
#include <string>

namespace bw {

// The path of `name` (pieces separated by "/") inside `folder` (ending in a separator). Each
// piece is matched exactly first, then ignoring letter case (the first match in name order);
// a piece that matches nothing is kept as written, so the returned path then names no file
// and whoever opens it reports the name the mesh gave.
std::string LookUpFile(const std::string& folder, const std::string& name);

}  // namespace bw
