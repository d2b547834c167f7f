/*
 * Turns a picture file into RGBA8 pixels of a requested size. LoadImageFile refuses sizes that are
 * not positive and missing files. It checks for the PNG signature to choose libpng or stb_image,
 * then point-samples the result only when its size differs from the one requested. Decoding
 * failures become AssetError carrying the library's reason.
 */
#include <png.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
        // The source row is the floor of y x source height / height, computed in 64 bits so large
        // sizes do not overflow; scaling 4 rows down to 2 reads rows 0 and 2.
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

namespace {

// True only when the file opens, yields eight bytes and they match the PNG signature; a short or
// unreadable file goes to stb_image, which gives its own reason.
bool IsPng(const std::string& path) {
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"),
                                                            &std::fclose);
    unsigned char signature[8] = {};
    return file && std::fread(signature, 1, sizeof signature, file.get()) == sizeof signature &&
           png_sig_cmp(signature, 0, sizeof signature) == 0;
}

// libpng inflates the large pictures about twice as fast as stb_image.
ImageData DecodePng(const std::string& path) {
    png_image png;
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // header is read.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    ImageData decoded;
    if (png_image_begin_read_from_file(&png, path.c_str())) {
        // Set after the header is read so libpng converts whatever is stored to 8-bit RGBA;
        // PNG_IMAGE_SIZE then gives width x height x 4 bytes.
        png.format = PNG_FORMAT_RGBA;
        decoded.width = static_cast<int>(png.width);
        decoded.height = static_cast<int>(png.height);
        decoded.rgba.resize(PNG_IMAGE_SIZE(png));
        if (png_image_finish_read(&png, nullptr, decoded.rgba.data(), 0, nullptr)) return decoded;
    }
    // Reached when either the header read or the pixel read fails; the reason is copied out before
    // the structure is freed.
    const std::string why = png.message;
    png_image_free(&png);
    throw AssetError("cannot load texture " + path + ": " + why);
}

ImageData DecodeOther(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load(path.c_str(), &w, &h, &channels, 4), &stbi_image_free);
    if (!pixels) throw AssetError("cannot load texture " + path + ": " + stbi_failure_reason());
    ImageData decoded;
    decoded.width = w;
    decoded.height = h;
    decoded.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(w) * h * 4);
    return decoded;
}

}  // namespace

ImageData LoadImageFile(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) {
        throw AssetError("cannot load texture " + path + ": requested size " +
                         std::to_string(width) + " x " + std::to_string(height));
    }
    std::error_code ec;
    // The error_code form keeps a permission or path error from throwing here; such a case reads
    // as no regular file.
    if (!std::filesystem::is_regular_file(path, ec))
        throw AssetError("missing texture " + path + ": no such file");
    ImageData decoded = IsPng(path) ? DecodePng(path) : DecodeOther(path);
    const int w = decoded.width, h = decoded.height;
    // At the requested size already, the decoded pixels are returned without the scaling copy.
    if (w == width && h == height) return decoded;
    return ScaleImagePoint(decoded, width, height);
}

}  // namespace bw
