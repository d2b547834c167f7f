// Drawing meshes and screen strips.
#include <epoxy/gl.h>

#include <cstdint>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_device_impl.h"

namespace bw {

void GlDevice::DrawSubset(MeshHandle mesh, int subset) {
    Impl& g = *impl_;
    // Handles count from 1: id 0 and ids past the table draw nothing, and id 3 reads meshes[2].
    if (!mesh || mesh.id > g.meshes.size()) return;  // a mesh that failed draws nothing
    const GlMesh& m = g.meshes[mesh.id - 1];
    if (subset < 0 || subset >= static_cast<int>(m.subsets.size())) return;
    const auto [first, count] = m.subsets[subset];
    if (count == 0) return;
    ApplyState(g, true, forceAll_);
    glBindVertexArray(m.vao);
    // Indices are 32-bit, so the byte offset is first*4; first 300 starts at byte 1200.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * 4));
}

void GlDevice::DrawScreenStrip(int primitiveCount, const ScreenVertex* vertices) {
    Impl& g = *impl_;
    if (primitiveCount <= 0 || !vertices) return;
    // A strip of n triangles has n+2 vertices: 10 triangles send 12.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(primitiveCount + 2) * sizeof(ScreenVertex);
    if (bytes > kStreamBytes) return;
    bool alphaFull = true;
    // True only when every vertex's alpha byte is 0xFF; ApplyState receives it.
    for (int i = 0; i < primitiveCount + 2; ++i) alphaFull &= (vertices[i].colour >> 24) == 0xFF;
    ApplyState(g, false, forceAll_, alphaFull);
    glBindVertexArray(g.screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.screenVbo);
    // When the strip does not fit after what this buffer already holds, a fresh buffer is taken
    // and writing starts again at 0.
    if (g.streamOffset + bytes > kStreamBytes) {
        glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);  // orphan
        g.streamOffset = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, g.streamOffset, bytes, vertices);
    const auto base = static_cast<std::uintptr_t>(g.streamOffset);
    constexpr GLsizei stride = sizeof(ScreenVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
    glEnableVertexAttribArray(1);
    // ARGB in a little-endian word is B, G, R, A in memory: the shader swaps them (a GL_BGRA
    // attribute size is desktop OpenGL's alone).
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + 16));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + 24));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, primitiveCount + 2);
    // Advances by the size rounded up to 64 bytes: 72 bytes moves the offset by 128.
    g.streamOffset += (bytes + 63) & ~GLsizeiptr{63};
}

}  // namespace bw
