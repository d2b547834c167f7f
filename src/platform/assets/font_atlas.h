#pragma once
// Fonts rasterised with stb_truetype into a FontAtlas (core/asset_reader.h); stb_truetype stays
// behind this header.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/asset_reader.h"  // FontAtlas

namespace bw {

// Rasterises printable ASCII of the font file at pixelHeight (the font's full height, ascent
// plus descent); with characters, only those (a smaller picture, made sooner), the others
// drawing nothing. Returns nothing, with the reason in whyNot, when the file is missing or not
// a font.
std::optional<FontAtlas> BakeFontAtlas(const std::string& fontFile, float pixelHeight,
                                       std::string& whyNot, std::string_view characters = {});

}  // namespace bw
