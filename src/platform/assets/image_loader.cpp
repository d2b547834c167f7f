#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/assets/asset_loaders.h"

namespace bw {

ImageData ScaleImagePoint(const ImageData& source, int width, int height) {
    ImageData out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * source.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * source.width / width);
            const std::size_t from = (static_cast<std::size_t>(sy) * source.width + sx) * 4;
            const std::size_t to = (static_cast<std::size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c) out.rgba[to + c] = source.rgba[from + c];
        }
    }
    return out;
}

ImageData LoadImageFile(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) {
        throw AssetError("cannot load texture " + path + ": requested size " +
                         std::to_string(width) + " x " + std::to_string(height));
    }
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load(path.c_str(), &w, &h, &channels, 4), &stbi_image_free);
    if (!pixels) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            throw AssetError("missing texture " + path + ": no such file");
        throw AssetError("cannot load texture " + path + ": " + stbi_failure_reason());
    }
    ImageData decoded;
    decoded.width = w;
    decoded.height = h;
    decoded.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(w) * h * 4);
    if (w == width && h == height) return decoded;
    return ScaleImagePoint(decoded, width, height);
}


}  // namespace bw
