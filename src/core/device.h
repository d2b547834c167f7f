#pragma once
// The fixed-function 3D device the scene is drawn with: render states, texture-stage states,
// transforms, a material, five lights, a texture on stage 0, mesh subsets and pre-transformed
// triangle strips. GlDevice (platform/gl) is the real one over OpenGL 3.3 or ES 3.0; tests use
// recording stand-ins. Values and numbering follow the classic fixed-function device, so the
// scene code reads like the cabinet's original drawing code.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/math3d.h"

namespace bw {

struct ColourValue {
    float r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const ColourValue&, const ColourValue&) = default;
};

struct MaterialRecord {
    ColourValue diffuse, ambient, specular, emissive;
    float power = 0;
    friend bool operator==(const MaterialRecord&, const MaterialRecord&) = default;
};

enum class LightType : std::uint32_t { Point = 1, Spot = 2, Directional = 3 };

struct LightRecord {
    LightType type = LightType::Point;
    ColourValue diffuse, specular, ambient;
    Vector3 position, direction;
    float range = 0, falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;  // radians
};

// Pre-transformed overlay vertex: x, y in back-buffer pixels; 40 bytes apart.
struct ScreenVertex {
    float x = 0, y = 0, z = 0, rhw = 0;
    std::uint32_t colour = 0;    // ARGB
    std::uint32_t specular = 0;  // ARGB
    float tu = 0, tv = 0;
    float tu2 = 0, tv2 = 0;
};
static_assert(sizeof(ScreenVertex) == 40);

enum class TransformState : std::uint32_t { View = 2, Projection = 3, World = 256 };

enum class RenderState : std::uint32_t {
    ZEnable = 7,
    SrcBlend = 19,
    DestBlend = 20,
    AlphaBlendEnable = 27,
    Lighting = 137,
    Ambient = 139,
};

enum class TextureStageState : std::uint32_t {
    AlphaOp = 4,
    AlphaArg1 = 5,
    AlphaArg2 = 6,
    MagFilter = 16,
    MinFilter = 17,
};

// Values passed with the states above.
namespace dev {
constexpr std::uint32_t kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;
constexpr std::uint32_t kTopDisable = 1, kTopSelectArg1 = 2, kTopModulate = 4;
constexpr std::uint32_t kTaDiffuse = 0, kTaTexture = 2;
constexpr std::uint32_t kFilterPoint = 1, kFilterLinear = 2;
constexpr std::uint32_t kClearTarget = 1, kClearZBuffer = 2;
constexpr std::uint32_t kFvfScreenVertex = 0x1C4;  // XYZRHW | DIFFUSE | SPECULAR | TEX1
}  // namespace dev

// Decoded RGBA8 pixels, rows top to bottom.
struct ImageData {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba{};
    // Optional, made ahead off the device's thread: the smaller levels 1, 2, ... down to 1 x 1,
    // each max(1, half the one before, rounded down). Without them the device makes its own.
    std::vector<ImageData> mipLevels{};
};

// A mesh as read from a ".x" file: one subset per material, in file order.
struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    float u = 0, v = 0;
};
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::vector<std::uint32_t>> subsetIndices;  // triangles, per subset
    std::vector<MaterialRecord> materials;                  // per subset
    std::vector<std::string> textureNames;                  // per subset, as stored ("" = none)
};

// Device resources by kind, so a texture can never be passed where a mesh is meant.
// The default value names none: drawing with it draws nothing, binding it unbinds.
struct TextureHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TextureHandle, TextureHandle) = default;
};
struct MeshHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(MeshHandle, MeshHandle) = default;
};
inline constexpr TextureHandle kNoTexture{};

// A part of the frame in its pixels, counted from the top-left corner.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Device {
public:
    virtual ~Device() = default;

    virtual void SetRenderState(RenderState state, std::uint32_t value) = 0;
    virtual void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) = 0;
    virtual void SetTransform(TransformState state, const Matrix& matrix) = 0;
    virtual void SetMaterial(const MaterialRecord& material) = 0;
    virtual void SetLight(int index, const LightRecord& light) = 0;
    virtual void LightEnable(int index, bool on) = 0;
    virtual void SetTexture(int stage, TextureHandle texture) = 0;
    virtual void SetVertexFormat(std::uint32_t fvf) = 0;

    virtual void Clear(std::uint32_t flags, std::uint32_t colour, float z,
                       std::uint32_t stencil) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void Present() = 0;

    virtual void DrawSubset(MeshHandle mesh, int subset) = 0;
    // Triangle strip of primitiveCount triangles from memory (stride 40 bytes).
    virtual void DrawScreenStrip(int primitiveCount, const ScreenVertex* vertices) = 0;

    // Whether the frame about to be drawn starts out as the last frame presented, pixel for
    // pixel (an off-screen target, or a window whose driver keeps its back buffer), so that
    // only what changed needs drawing again (see render/still_scene.h). False when unknown.
    virtual bool HoldsLastFrame() { return false; }
    // Clears and draws reach only this part of the frame from now on; nullptr: all of it.
    virtual void SetScissor(const PixelRect* /*rect*/) {}

    // Resources. A failed creation throws DeviceError naming what failed.
    virtual TextureHandle CreateTexture(const ImageData& image) = 0;
    virtual MeshHandle CreateMesh(const MeshData& mesh) = 0;

    // A device works on one thread at a time (an OpenGL context is current on one thread):
    // the thread that has it lets it go before another takes it.
    virtual void ReleaseFromThisThread() {}
    virtual void TakeToThisThread() {}
};

struct DeviceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace bw
