// Textures (with their mip chain) and meshes.
#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "core/mip_levels.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_device_impl.h"

namespace bw {
namespace {

bool EveryAlphaFull(const std::vector<std::uint8_t>& rgba) {
    std::uint8_t all = 255;
    for (std::size_t i = 3; i < rgba.size(); i += 4) all &= rgba[i];
    return all == 255;
}

// Levels 1.. down to 1 x 1 at the sizes OpenGL expects, each with its pixels.
bool CompleteMipChain(const ImageData& image) {
    int w = image.width, h = image.height;
    for (const ImageData& level : image.mipLevels) {
        if (w == 1 && h == 1) return false;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        if (level.width != w || level.height != h ||
            level.rgba.size() < static_cast<std::size_t>(w) * h * 4)
            return false;
    }
    return !image.mipLevels.empty() && w == 1 && h == 1;
}

}  // namespace

TextureHandle GlDevice::CreateTexture(const ImageData& image) {
    Impl& g = *impl_;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        throw DeviceError("Cannot create a texture of " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + ": the pixel data is incomplete");
    GlTexture t;
    t.opaque = EveryAlphaFull(image.rgba);  // its levels, box-filtered from it, are too
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Levels made ahead on a loading thread are only uploaded; the rest are made here, on the
    // processor: the driver's own mipmap generation would first compile a shader for it, which
    // costs a software renderer a tenth of a second.
    ImageData withLevels;
    const ImageData* levels = &image;
    if (!CompleteMipChain(image)) {
        withLevels = ImageData{image.width, image.height, image.rgba, {}};
        AddMipLevels(withLevels);
        levels = &withLevels;
    }
    // Row 0 (the image's top) goes to t = 0, so v = 0 samples the top row. Storage for every
    // level at once where the driver has it: a software renderer otherwise keeps each level
    // apart and copies them all together again at the first draw.
    const auto count = static_cast<GLsizei>(levels->mipLevels.size() + 1);
    auto level = [&](GLsizei i) -> const ImageData& {
        return i == 0 ? image : levels->mipLevels[static_cast<std::size_t>(i - 1)];
    };
    if (g.textureStorage) {
        glTexStorage2D(GL_TEXTURE_2D, count, GL_RGBA8, image.width, image.height);
        for (GLsizei i = 0; i < count; ++i)
            glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, level(i).width, level(i).height, GL_RGBA,
                            GL_UNSIGNED_BYTE, level(i).rgba.data());
    } else {
        for (GLsizei i = 0; i < count; ++i)
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level(i).width, level(i).height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, level(i).rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, g.applied.texture);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &t.id);
        throw DeviceError("Cannot create a texture of " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + ": OpenGL refused it");
    }
    g.textures.push_back(t);
    return TextureHandle{static_cast<std::uint32_t>(g.textures.size())};
}

MeshHandle GlDevice::CreateMesh(const MeshData& data) {
    Impl& g = *impl_;
    std::vector<std::uint32_t> indices;
    GlMesh m;
    for (const auto& subset : data.subsetIndices) {
        for (std::uint32_t index : subset)
            if (index >= data.vertices.size())
                throw DeviceError("Cannot create a mesh: index " + std::to_string(index) +
                                  " is beyond its " + std::to_string(data.vertices.size()) +
                                  " vertices");
        m.subsets.emplace_back(static_cast<GLsizei>(indices.size()),
                               static_cast<GLsizei>(subset.size() / 3 * 3));
        indices.insert(indices.end(), subset.begin(), subset.end());
    }
    static_assert(sizeof(MeshVertex) == 32);
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));
    glBindVertexArray(0);
    if (glGetError() != GL_NO_ERROR) throw DeviceError("Cannot create a mesh: OpenGL refused it");
    g.meshes.push_back(m);
    return MeshHandle{static_cast<std::uint32_t>(g.meshes.size())};
}

}  // namespace bw
