#pragma once
// The game's own files read as the game reads them, for the tests that draw text and pictures.
#include "platform/assets/file_asset_reader.h"

namespace bw::test {

inline const FileAssetReader kFiles;

}  // namespace bw::test
