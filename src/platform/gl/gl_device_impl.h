#pragma once
// GlDevice's insides, shared by its source files: the GL objects, the recorded state and what GL
// holds now, and the few helpers more than one of those files needs.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gl/gl_device.h"

namespace bw {

// Stage-0 and render-state defaults of the classic device.
inline constexpr std::uint32_t kBlendZero = 1, kBlendOne = 2;
inline constexpr std::uint32_t kTaCurrent = 1, kTaFactor = 3;
inline constexpr std::uint32_t kTopSelectArg2 = 3;

inline ColourValue FromArgb(std::uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

// Uniform locations of stage 0, shared by both programs.
struct StageUniforms {
    GLint hasTexture = -1, alphaOp = -1, alphaArg1 = -1, alphaArg2 = -1, texture = -1;
    void Find(GLuint program) {
        hasTexture = glGetUniformLocation(program, "uHasTexture");
        alphaOp = glGetUniformLocation(program, "uAlphaOp");
        alphaArg1 = glGetUniformLocation(program, "uAlphaArg1");
        alphaArg2 = glGetUniformLocation(program, "uAlphaArg2");
        texture = glGetUniformLocation(program, "uTexture");
    }
};

struct MeshUniforms {
    GLint world = -1, worldViewProj = -1, lighting = -1, globalAmbient = -1;
    GLint matDiffuse = -1, matAmbient = -1, matEmissive = -1;
    GLint kind = -1, count = -1, diffuse = -1, ambient = -1, position = -1, direction = -1,
          range = -1, attenuation = -1, cone = -1;
    void Find(GLuint p) {
        world = glGetUniformLocation(p, "uWorld");
        worldViewProj = glGetUniformLocation(p, "uWorldViewProj");
        lighting = glGetUniformLocation(p, "uLighting");
        globalAmbient = glGetUniformLocation(p, "uGlobalAmbient");
        matDiffuse = glGetUniformLocation(p, "uMatDiffuse");
        matAmbient = glGetUniformLocation(p, "uMatAmbient");
        matEmissive = glGetUniformLocation(p, "uMatEmissive");
        kind = glGetUniformLocation(p, "uLightKind");
        count = glGetUniformLocation(p, "uLightCount");
        diffuse = glGetUniformLocation(p, "uLightDiffuse");
        ambient = glGetUniformLocation(p, "uLightAmbient");
        position = glGetUniformLocation(p, "uLightPosition");
        direction = glGetUniformLocation(p, "uLightDirection");
        range = glGetUniformLocation(p, "uLightRange");
        attenuation = glGetUniformLocation(p, "uLightAttenuation");
        cone = glGetUniformLocation(p, "uLightCone");
    }
};

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<std::pair<GLsizei, GLsizei>> subsets;  // first index, index count
};

struct GlTexture {
    GLuint id = 0;
    bool opaque = false;  // every texel's alpha is 255
};

inline constexpr GLsizeiptr kStreamBytes = 64 * 1024;  // screen-strip ring buffer

// Change counters: each group of uniforms is re-uploaded when its counter moves past what the
// program last saw (or always, with forced states).
struct GlDevice::Impl {
    SDL_GLContext context = nullptr;
    bool es = false;  // an OpenGL ES context: desktop-only calls are left out

    // Off-screen targets. With multisampling, `drawFbo` is multisampled and `resolveFbo` holds
    // the resolved picture; without, they are the same. The resolved picture is a texture
    // (`resolveColour`), so that it can be drawn scaled into the window; a multisampled colour
    // buffer is a renderbuffer.
    GLuint drawFbo = 0, drawColour = 0, depthRb = 0;
    GLuint resolveFbo = 0, resolveColour = 0;
    // Where the last frame was presented from (0: the window), and at what drawable size;
    // presented: one was.
    GLuint lastTarget = 0;
    std::pair<int, int> lastDrawable{0, 0};
    bool presented = false;
    bool windowKeepsBackBuffer = false;  // see HoldsLastFrame
    // Another window's picture (see BeginOther): drawn here, read back into its surface.
    GLuint otherFbo = 0, otherColour = 0;
    int otherWidth = 0, otherHeight = 0;
    std::vector<std::uint8_t> otherPixels;
    std::vector<std::uint8_t> readScratch;  // pixels as GL reads them, bottom row first
    // Draws the off-screen picture into the window, scaled: the driver's own scaling blit
    // builds a shader of its own at its first use (about 70 ms on a software renderer, at the
    // first frame), while this program's is made with the others.
    GLuint presentProgram = 0, presentVao = 0, presentSampler = 0;
    // The window's own framebuffer can stand in for the off-screen target: no multisampling
    // and a depth buffer at least as deep as the target's (and a stencil where it has one).
    bool windowCanTakeFrame = false;
    bool textureStorage = false;  // glTexStorage2D (OpenGL 4.2 or ARB_texture_storage)
    bool toWindow = false;        // this frame is drawn straight into the window's back buffer

    // One program per vertex kind (mesh, screen strip) and fragment shader (general, or the
    // textured modulate the scene draws with), each with its uniforms and what it last saw.
    struct Program {
        GLuint id = 0;
        MeshUniforms mesh;
        StageUniforms stage;
        struct Seen {
            std::uint64_t transforms = 0, material = 0, lights = 0, ambient = 0, stage = 0;
            bool lighting = false;
            bool lightingValid = false;
        } seen;
    };
    Program programs[2][2];  // [mesh draw][modulate]
    GLuint screenVao = 0, screenVbo = 0;
    GLintptr streamOffset = 0;
    GLuint sampler = 0;

    std::vector<GlMesh> meshes;       // handle h is meshes[h - 1]
    std::vector<GlTexture> textures;  // handle h is textures[h - 1]

    // Desired device state, as the game set it.
    bool zEnable = true, alphaBlend = false, lighting = true;
    std::uint32_t srcBlend = kBlendOne, destBlend = kBlendZero, ambient = 0;
    std::uint32_t alphaOp = dev::kTopSelectArg1, alphaArg1 = dev::kTaTexture,
                  alphaArg2 = kTaCurrent;
    std::uint32_t magFilter = dev::kFilterPoint, minFilter = dev::kFilterPoint;
    std::uint32_t texture = 0;  // bound texture id, 0 = none
    Matrix world = MatrixIdentity(), view = MatrixIdentity(), projection = MatrixIdentity();
    MaterialRecord material{};
    std::array<LightRecord, 5> lights{};
    std::array<bool, 5> lightOn{};

    // What GL holds now.
    struct Applied {
        bool valid = false;
        bool depthTest = false, blend = false, cull = false;
        std::uint32_t srcBlend = 0, destBlend = 0, magFilter = 0, minFilter = 0;
        GLuint texture = 0, program = 0;
    } applied;

    std::uint64_t transformsVersion = 1, materialVersion = 1, lightsVersion = 1, ambientVersion = 1,
                  stageVersion = 1;
};

// A colour buffer (a multisampled renderbuffer, or a texture without samples) and a depth
// renderbuffer on a new framebuffer; true when complete.
bool BuildTarget(int w, int h, int samples, DepthFormat depth, GLuint& fbo, GLuint& colour,
                 GLuint& depthRb);

// Applies the fixed-function state for one draw. `meshDraw` picks the program.
void ApplyState(GlDevice::Impl& g, bool meshDraw, bool force, bool stripAlphaFull = true);

}  // namespace bw
