#include "platform/gl/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "core/mip_levels.h"
#include "platform/gl/gl_shaders.h"

namespace bw {
namespace {

// Stage-0 and render-state defaults of the classic device.
constexpr std::uint32_t kBlendZero = 1, kBlendOne = 2;
constexpr std::uint32_t kTaCurrent = 1, kTaFactor = 3;
constexpr std::uint32_t kTopSelectArg2 = 3;

std::string Describe(const DeviceParams& p) {
    return std::to_string(p.width) + " x " + std::to_string(p.height);
}

[[noreturn]] void Fail(const DeviceParams& p, const std::string& reason) {
    throw DeviceError("Cannot create the 3D device at " + Describe(p) + ": " + reason);
}

GLenum BlendFactor(std::uint32_t value) {
    switch (value) {
        case 1:
            return GL_ZERO;
        case 2:
            return GL_ONE;
        case 3:
            return GL_SRC_COLOR;
        case 4:
            return GL_ONE_MINUS_SRC_COLOR;
        case 5:
            return GL_SRC_ALPHA;
        case 6:
            return GL_ONE_MINUS_SRC_ALPHA;
        case 7:
            return GL_DST_ALPHA;
        case 8:
            return GL_ONE_MINUS_DST_ALPHA;
        case 9:
            return GL_DST_COLOR;
        case 10:
            return GL_ONE_MINUS_DST_COLOR;
        case 11:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
    }
}

GLuint CompileShader(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw DeviceError(std::string("shader does not compile: ") + log);
    }
    return shader;
}

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw DeviceError(std::string("shader program does not link: ") + log);
    }
    return program;
}

void Upload(GLint location, const ColourValue& c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

ColourValue FromArgb(std::uint32_t argb) {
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

bool EveryAlphaFull(const std::vector<std::uint8_t>& rgba) {
    std::uint8_t all = 255;
    for (std::size_t i = 3; i < rgba.size(); i += 4) all &= rgba[i];
    return all == 255;
}

constexpr GLsizeiptr kStreamBytes = 64 * 1024;  // screen-strip ring buffer

}  // namespace

// Change counters: each group of uniforms is re-uploaded when its counter moves past what the
// program last saw (or always, with forced states).
struct GlDevice::Impl {
    SDL_GLContext context = nullptr;

    // Off-screen targets. With multisampling, `drawFbo` is multisampled and `resolveFbo` holds
    // the resolved picture; without, they are the same. The resolved picture is a texture
    // (`resolveColour`), so that it can be drawn scaled into the window; a multisampled colour
    // buffer is a renderbuffer.
    GLuint drawFbo = 0, drawColour = 0, depthRb = 0;
    GLuint resolveFbo = 0, resolveColour = 0;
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

void GlDevice::PrepareWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A depth buffer on the window lets a frame of the window's own size be drawn straight
    // into it (see `DrawsToWindow`); the off-screen target serves every other case.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

GlDevice::GlDevice(SDL_Window* window, const DeviceParams& params)
    : window_(window), params_(params), impl_(std::make_unique<Impl>()) {}

GlDevice::~GlDevice() {
    if (!impl_ || !impl_->context) return;
    Impl& g = *impl_;
    SDL_GL_MakeCurrent(window_, g.context);
    for (GlMesh& m : g.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (GlTexture& t : g.textures) glDeleteTextures(1, &t.id);
    glDeleteSamplers(1, &g.sampler);
    glDeleteVertexArrays(1, &g.screenVao);
    glDeleteBuffers(1, &g.screenVbo);
    for (auto& kind : g.programs)
        for (auto& program : kind) glDeleteProgram(program.id);
    glDeleteProgram(g.presentProgram);
    glDeleteVertexArrays(1, &g.presentVao);
    glDeleteSamplers(1, &g.presentSampler);
    glDeleteFramebuffers(1, &g.drawFbo);
    glDeleteRenderbuffers(1, &g.depthRb);
    if (g.resolveFbo != g.drawFbo) {
        glDeleteRenderbuffers(1, &g.drawColour);
        glDeleteFramebuffers(1, &g.resolveFbo);
    }
    glDeleteTextures(1, &g.resolveColour);
    SDL_GL_DeleteContext(g.context);
}

namespace {

GLenum DepthEnum(DepthFormat f) {
    switch (f) {
        case DepthFormat::D32:
            return GL_DEPTH_COMPONENT32;
        case DepthFormat::D24S8:
            return GL_DEPTH24_STENCIL8;
        case DepthFormat::D16:
            return GL_DEPTH_COMPONENT16;
        case DepthFormat::None:
            break;
    }
    return GL_NONE;
}

// Builds a colour buffer (a multisampled renderbuffer, or a texture without samples) and a
// depth renderbuffer on a new framebuffer; true when complete.
bool BuildTarget(int w, int h, int samples, DepthFormat depth, GLuint& fbo, GLuint& colour,
                 GLuint& depthRb) {
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (samples > 0) {
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    } else {
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    }
    if (depth != DepthFormat::None) {
        glGenRenderbuffers(1, &depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, DepthEnum(depth), w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, DepthEnum(depth), w, h);
        const GLenum attachment =
            depth == DepthFormat::D24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depthRb);
    }
    bool ok = glGetError() == GL_NO_ERROR &&
              glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples > 0) {
        GLint got = 0;
        glGetIntegerv(GL_SAMPLES, &got);
        ok = got >= 2;
    }
    if (!ok) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        samples > 0 ? glDeleteRenderbuffers(1, &colour) : glDeleteTextures(1, &colour);
        if (depthRb) glDeleteRenderbuffers(1, &depthRb);
        fbo = colour = depthRb = 0;
    }
    return ok;
}

// Whether the window's framebuffer (bound as 0) has the depth and stencil bits of `format`.
bool WindowHasDepthFor(DepthFormat format) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthBits = 0, stencilBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    if (format == DepthFormat::D24S8)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    while (glGetError() != GL_NO_ERROR) {
    }
    switch (format) {
        case DepthFormat::D32:
            return depthBits >= 32;
        case DepthFormat::D24S8:
            return depthBits >= 24 && stencilBits >= 8;
        case DepthFormat::D16:
            return depthBits >= 16;
        case DepthFormat::None:
            break;
    }
    return false;
}

}  // namespace

std::unique_ptr<GlDevice> GlDevice::Create(SDL_Window* window, const DeviceParams& params) {
    if (!window) Fail(params, "there is no window");
    if (params.width <= 0 || params.height <= 0) Fail(params, "the resolution is not positive");
    std::unique_ptr<GlDevice> device(new GlDevice(window, params));
    Impl& g = *device->impl_;
    g.context = SDL_GL_CreateContext(window);
    if (!g.context) Fail(params, std::string("no OpenGL 3.3 context (") + SDL_GetError() + ")");
    if (SDL_GL_MakeCurrent(window, g.context) != 0)
        Fail(params, std::string("cannot use the OpenGL context (") + SDL_GetError() + ")");
    if (epoxy_gl_version() < 33) Fail(params, "the driver offers less than OpenGL 3.3");

    GLint maxSize = 0, maxRbSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRbSize);
    if (params.width > maxRbSize || params.height > maxRbSize)
        Fail(params, "larger than the largest target the driver offers (" +
                         std::to_string(maxRbSize) + ")");

    device->vsyncOn_ = SDL_GL_SetSwapInterval(1) == 0;

    // Multisampling: ask 4 samples, fall back to none when refused.
    int samples = 0;
    if (params.antiAlias) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        if (maxSamples >= 2) samples = std::min(4, static_cast<int>(maxSamples));
    }
    auto tryDepth = [&](int s) {
        return ChooseDepthFormat([&](DepthFormat f) {
            return BuildTarget(params.width, params.height, s, f, g.drawFbo, g.drawColour,
                               g.depthRb);
        });
    };
    DepthFormat depth = samples > 0 ? tryDepth(samples) : DepthFormat::None;
    if (depth == DepthFormat::None) {
        samples = 0;
        depth = tryDepth(0);
    }
    if (depth == DepthFormat::None)
        Fail(params, "no depth buffer (32, 24 or 16 bits) gives a complete off-screen target");
    device->depthFormat_ = depth;
    if (samples > 0) {
        GLint got = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, g.drawFbo);
        glGetIntegerv(GL_SAMPLES, &got);
        samples = got;
        GLuint unused = 0;
        if (!BuildTarget(params.width, params.height, 0, DepthFormat::None, g.resolveFbo,
                         g.resolveColour, unused))
            Fail(params, "no resolve target for multisampling");
    } else {
        g.resolveFbo = g.drawFbo;
        g.resolveColour = std::exchange(g.drawColour, 0);
    }
    device->samples_ = samples;
    g.windowCanTakeFrame = samples == 0 && WindowHasDepthFor(depth);

    for (int mesh = 0; mesh < 2; ++mesh) {
        for (int modulate = 0; modulate < 2; ++modulate) {
            Impl::Program& p = g.programs[mesh][modulate];
            p.id = LinkProgram(mesh ? gl::kMeshVertexShader : gl::kScreenVertexShader,
                               modulate ? gl::kModulateFragmentShader : gl::kFragmentShader);
            if (mesh) p.mesh.Find(p.id);
            p.stage.Find(p.id);
            glUseProgram(p.id);
            glUniform1i(p.stage.texture, 0);
            if (!mesh)
                glUniform2f(glGetUniformLocation(p.id, "uTargetSize"),
                            static_cast<float>(params.width), static_cast<float>(params.height));
        }
    }
    g.applied.program = g.programs[1][0].id;
    g.presentProgram = LinkProgram(gl::kPresentVertexShader, gl::kPresentFragmentShader);
    glUseProgram(g.presentProgram);
    glUniform1i(glGetUniformLocation(g.presentProgram, "uPicture"), 0);
    glUseProgram(g.applied.program);
    glGenVertexArrays(1, &g.presentVao);
    glGenSamplers(1, &g.presentSampler);
    glSamplerParameteri(g.presentSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(g.presentSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &g.screenVao);
    glBindVertexArray(g.screenVao);
    glGenBuffers(1, &g.screenVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.screenVbo);
    glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
    glBindVertexArray(0);

    g.textureStorage = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    glGenSamplers(1, &g.sampler);
    glBindSampler(0, g.sampler);
    glActiveTexture(GL_TEXTURE0);

    // Fixed GL state: clockwise triangles are the front; counter-clockwise ones are culled.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    device->BindFrameTarget();
    glViewport(0, 0, params.width, params.height);
    if (glGetError() != GL_NO_ERROR) Fail(params, "OpenGL reported an error while setting up");
    return device;
}

// --- State: recorded now, applied before the next draw. ---

void GlDevice::SetRenderState(RenderState state, std::uint32_t value) {
    Impl& g = *impl_;
    switch (state) {
        case RenderState::ZEnable:
            g.zEnable = value != 0;
            break;
        case RenderState::AlphaBlendEnable:
            g.alphaBlend = value != 0;
            break;
        case RenderState::SrcBlend:
            g.srcBlend = value;
            break;
        case RenderState::DestBlend:
            g.destBlend = value;
            break;
        case RenderState::Lighting:
            g.lighting = value != 0;
            break;
        case RenderState::Ambient:
            if (g.ambient != value) ++g.ambientVersion;
            g.ambient = value;
            break;
    }
}

void GlDevice::SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) {
    if (stage != 0) return;  // only stage 0 is ever drawn with; stage 1 stays off
    Impl& g = *impl_;
    switch (state) {
        case TextureStageState::AlphaOp:
            g.alphaOp = value;
            break;
        case TextureStageState::AlphaArg1:
            g.alphaArg1 = value;
            break;
        case TextureStageState::AlphaArg2:
            g.alphaArg2 = value;
            break;
        case TextureStageState::MagFilter:
            g.magFilter = value;
            return;
        case TextureStageState::MinFilter:
            g.minFilter = value;
            return;
    }
    ++g.stageVersion;
}

void GlDevice::SetTransform(TransformState state, const Matrix& matrix) {
    Impl& g = *impl_;
    switch (state) {
        case TransformState::World:
            g.world = matrix;
            break;
        case TransformState::View:
            g.view = matrix;
            break;
        case TransformState::Projection:
            g.projection = matrix;
            break;
    }
    ++g.transformsVersion;
}

void GlDevice::SetMaterial(const MaterialRecord& material) {
    impl_->material = material;
    ++impl_->materialVersion;
}

void GlDevice::SetLight(int index, const LightRecord& light) {
    if (index < 0 || index >= 5) return;
    impl_->lights[index] = light;
    ++impl_->lightsVersion;
}

void GlDevice::LightEnable(int index, bool on) {
    if (index < 0 || index >= 5 || impl_->lightOn[index] == on) return;
    impl_->lightOn[index] = on;
    ++impl_->lightsVersion;
}

void GlDevice::SetTexture(int stage, TextureHandle handle) {
    if (stage != 0) return;
    Impl& g = *impl_;
    std::uint32_t texture = handle.id;
    if (texture > g.textures.size()) texture = 0;  // an unknown handle draws untextured
    if ((g.texture == 0) != (texture == 0)) ++g.stageVersion;
    g.texture = texture;
}

void GlDevice::SetVertexFormat(std::uint32_t) {
    // Each draw call knows its vertex layout: meshes carry position, normal and one texture
    // coordinate pair; screen strips are 0x1C4.
}

namespace {

void ApplyStageUniforms(const StageUniforms& u, bool hasTexture, std::uint32_t op,
                        std::uint32_t arg1, std::uint32_t arg2) {
    glUniform1i(u.hasTexture, hasTexture ? 1 : 0);
    glUniform1i(u.alphaOp, static_cast<GLint>(op));
    glUniform1i(u.alphaArg1, static_cast<GLint>(arg1));
    glUniform1i(u.alphaArg2, static_cast<GLint>(arg2));
}

void UploadLights(const MeshUniforms& u, const std::array<LightRecord, 5>& lights,
                  const std::array<bool, 5>& on) {
    // The lights that are on, in index order, packed at the front: the shader's loop then runs
    // only over them and adds their terms in the same order as before.
    GLint kind[5] = {};
    float diffuse[20] = {}, ambient[20] = {}, position[15] = {}, direction[15] = {}, range[5] = {},
          attenuation[15] = {}, cone[20] = {};
    GLint count = 0;
    for (int index = 0; index < 5; ++index) {
        const LightRecord& l = lights[index];
        const auto type = static_cast<GLint>(l.type);
        if (!on[index] || type < 1 || type > 3) continue;
        const int i = count++;
        kind[i] = type;
        const ColourValue* cs[2] = {&l.diffuse, &l.ambient};
        float* ds[2] = {diffuse, ambient};
        for (int c = 0; c < 2; ++c) {
            ds[c][i * 4 + 0] = cs[c]->r;
            ds[c][i * 4 + 1] = cs[c]->g;
            ds[c][i * 4 + 2] = cs[c]->b;
            ds[c][i * 4 + 3] = cs[c]->a;
        }
        position[i * 3 + 0] = l.position.x;
        position[i * 3 + 1] = l.position.y;
        position[i * 3 + 2] = l.position.z;
        const float len = std::sqrt(l.direction.x * l.direction.x + l.direction.y * l.direction.y +
                                    l.direction.z * l.direction.z);
        const float inv = len > 0 ? 1.0f / len : 0.0f;
        direction[i * 3 + 0] = l.direction.x * inv;
        direction[i * 3 + 1] = l.direction.y * inv;
        direction[i * 3 + 2] = l.direction.z * inv;
        range[i] = l.range;
        attenuation[i * 3 + 0] = l.attenuation0;
        attenuation[i * 3 + 1] = l.attenuation1;
        attenuation[i * 3 + 2] = l.attenuation2;
        // A spot light with no direction, or with an outer cone of a full turn or more, lights
        // every direction alike: the cone test is off and it shades as a point light.
        const bool coneOn = l.type == LightType::Spot && len > 0 && l.phi < 2.0f * kPi;
        cone[i * 4 + 0] = std::cos(l.theta / 2.0f);
        cone[i * 4 + 1] = std::cos(l.phi / 2.0f);
        cone[i * 4 + 2] = l.falloff;
        cone[i * 4 + 3] = coneOn ? 1.0f : 0.0f;
    }
    glUniform1i(u.count, count);
    glUniform1iv(u.kind, 5, kind);
    glUniform4fv(u.diffuse, 5, diffuse);
    glUniform4fv(u.ambient, 5, ambient);
    glUniform3fv(u.position, 5, position);
    glUniform3fv(u.direction, 5, direction);
    glUniform1fv(u.range, 5, range);
    glUniform3fv(u.attenuation, 5, attenuation);
    glUniform4fv(u.cone, 5, cone);
}

}  // namespace

namespace {

// Whether every fragment of the next draw comes out with alpha 1, following the fragment
// shader's stage-0 alpha. `stripAlphaFull`: every screen vertex has alpha 255.
bool FragmentAlphaIsOne(const GlDevice::Impl& g, bool meshDraw, bool stripAlphaFull) {
    const bool diffuseOne =
        meshDraw ? (!g.lighting || g.material.diffuse.a >= 1.0f) : stripAlphaFull;
    const bool textureOne = g.texture == 0 || g.textures[g.texture - 1].opaque;
    auto argOne = [&](std::uint32_t arg) {
        if (arg == dev::kTaTexture) return textureOne;
        if (arg == kTaFactor) return true;
        return diffuseOne;  // diffuse, or current (= diffuse on stage 0)
    };
    switch (g.alphaOp) {
        case dev::kTopSelectArg1:
            return argOne(g.alphaArg1);
        case kTopSelectArg2:
            return argOne(g.alphaArg2);
        case dev::kTopModulate:
            return argOne(g.alphaArg1) && argOne(g.alphaArg2);
        default:
            return diffuseOne;
    }
}

}  // namespace

// Applies the fixed-function state for one draw. `meshDraw` picks the program.
static void ApplyState(GlDevice::Impl& g, bool meshDraw, bool force, bool stripAlphaFull = true) {
    auto& a = g.applied;
    force = force || !a.valid;
    const bool modulate = g.texture != 0 && g.alphaOp == dev::kTopModulate &&
                          ((g.alphaArg1 == dev::kTaTexture && g.alphaArg2 == dev::kTaDiffuse) ||
                           (g.alphaArg1 == dev::kTaDiffuse && g.alphaArg2 == dev::kTaTexture));
    GlDevice::Impl::Program& program = g.programs[meshDraw ? 1 : 0][modulate ? 1 : 0];
    if (force || a.program != program.id) {
        glUseProgram(program.id);
        a.program = program.id;
    }
    if (force || a.depthTest != g.zEnable) {
        g.zEnable ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        a.depthTest = g.zEnable;
    }
    // Screen strips are never culled: the overlays are flat pictures facing the viewer.
    if (force || a.cull != meshDraw) {
        meshDraw ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        a.cull = meshDraw;
    }
    // Source-alpha blending of fragments whose alpha is 1 leaves exactly the source colour,
    // so it is switched off there: the scene draws with blending on, and reading back and
    // mixing every covered pixel is a large part of a software renderer's frame.
    const bool blend = g.alphaBlend && !(g.srcBlend == dev::kBlendSrcAlpha &&
                                         g.destBlend == dev::kBlendInvSrcAlpha &&
                                         FragmentAlphaIsOne(g, meshDraw, stripAlphaFull));
    if (force || a.blend != blend) {
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        a.blend = blend;
    }
    if (force || a.srcBlend != g.srcBlend || a.destBlend != g.destBlend) {
        glBlendFunc(BlendFactor(g.srcBlend), BlendFactor(g.destBlend));
        a.srcBlend = g.srcBlend;
        a.destBlend = g.destBlend;
    }
    if (force || a.magFilter != g.magFilter) {
        glSamplerParameteri(g.sampler, GL_TEXTURE_MAG_FILTER,
                            g.magFilter == dev::kFilterPoint ? GL_NEAREST : GL_LINEAR);
        a.magFilter = g.magFilter;
    }
    if (force || a.minFilter != g.minFilter) {
        // Mip levels are always picked by the nearest level (mip filter point).
        glSamplerParameteri(g.sampler, GL_TEXTURE_MIN_FILTER,
                            g.minFilter == dev::kFilterPoint ? GL_NEAREST_MIPMAP_NEAREST
                                                             : GL_LINEAR_MIPMAP_NEAREST);
        a.minFilter = g.minFilter;
    }
    const GLuint tex = g.texture ? g.textures[g.texture - 1].id : 0;
    if (force || a.texture != tex) {
        glBindTexture(GL_TEXTURE_2D, tex);
        a.texture = tex;
    }
    a.valid = true;

    auto& seen = program.seen;
    if (!modulate && (force || seen.stage != g.stageVersion)) {
        ApplyStageUniforms(program.stage, g.texture != 0, g.alphaOp, g.alphaArg1, g.alphaArg2);
        seen.stage = g.stageVersion;
    }
    if (!meshDraw) return;

    const MeshUniforms& u = program.mesh;
    if (force || seen.transforms != g.transformsVersion) {
        const Matrix wvp = MatrixMultiply(MatrixMultiply(g.world, g.view), g.projection);
        // Row-major rows of a row-vector matrix read as GL columns: GL's M * v is then exactly
        // the row vector v times the matrix.
        glUniformMatrix4fv(u.world, 1, GL_FALSE, &g.world.m[0][0]);
        glUniformMatrix4fv(u.worldViewProj, 1, GL_FALSE, &wvp.m[0][0]);
        seen.transforms = g.transformsVersion;
    }
    if (force || !seen.lightingValid || seen.lighting != g.lighting) {
        glUniform1i(u.lighting, g.lighting ? 1 : 0);
        seen.lighting = g.lighting;
        seen.lightingValid = true;
    }
    if (force || seen.ambient != g.ambientVersion) {
        Upload(u.globalAmbient, FromArgb(g.ambient));
        seen.ambient = g.ambientVersion;
    }
    if (force || seen.material != g.materialVersion) {
        Upload(u.matDiffuse, g.material.diffuse);
        Upload(u.matAmbient, g.material.ambient);
        Upload(u.matEmissive, g.material.emissive);
        seen.material = g.materialVersion;
    }
    if (force || seen.lights != g.lightsVersion) {
        UploadLights(u, g.lights, g.lightOn);
        seen.lights = g.lightsVersion;
    }
}

// --- Frame. ---

namespace {
// The framebuffer this frame is drawn into.
GLuint FrameTarget(const GlDevice::Impl& g) {
    return g.toWindow ? 0 : g.drawFbo;
}
}  // namespace

// A frame of exactly the window's size goes straight into the window's back buffer: the copy
// from the off-screen target costs a software renderer about as much as drawing the room.
void GlDevice::BindFrameTarget() {
    Impl& g = *impl_;
    const auto [dw, dh] = DrawableSize();
    g.toWindow = g.windowCanTakeFrame && dw == params_.width && dh == params_.height;
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget(g));
}

std::pair<int, int> GlDevice::DrawableSize() {
    if (std::this_thread::get_id() == windowThread_)
        SDL_GL_GetDrawableSize(window_, &drawableSize_.first, &drawableSize_.second);
    return drawableSize_;
}

bool GlDevice::DrawsToWindow() const {
    return impl_->toWindow;
}

void GlDevice::Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil) {
    GLbitfield mask = 0;
    if (flags & dev::kClearTarget) {
        const ColourValue c = FromArgb(colour);
        glClearColor(c.r, c.g, c.b, c.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & dev::kClearZBuffer) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & 4) && depthFormat_ == DepthFormat::D24S8) {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask) glClear(mask);
}

void GlDevice::BeginScene() {
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget(*impl_));
}

void GlDevice::EndScene() {}

namespace {
void Resolve(GlDevice::Impl& g, int w, int h) {
    if (g.toWindow || g.resolveFbo == g.drawFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolveFbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}
}  // namespace

void GlDevice::Present() {
    Impl& g = *impl_;
    const int w = params_.width, h = params_.height;
    if (g.toWindow) {
        SDL_GL_SwapWindow(window_);
        BindFrameTarget();
        return;
    }
    Resolve(g, w, h);
    const auto [dw, dh] = DrawableSize();
    const ViewportRect r = FitKeepingShape(w, h, dw, dh);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    if (r.x > 0 || r.y > 0 || r.width < dw || r.height < dh) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);  // the bars
    }
    // The picture, scaled to the window by a quad of its own program (see `presentProgram`).
    const GLint filter = (r.width == w && r.height == h) ? GL_NEAREST : GL_LINEAR;
    glSamplerParameteri(g.presentSampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(g.presentSampler, GL_TEXTURE_MAG_FILTER, filter);
    glViewport(r.x, r.y, r.width, r.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(g.presentProgram);
    glBindSampler(0, g.presentSampler);
    glBindTexture(GL_TEXTURE_2D, g.resolveColour);
    glBindVertexArray(g.presentVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindSampler(0, g.sampler);
    // What the next draw finds bound (each program keeps its own uniforms).
    g.applied.depthTest = g.applied.blend = g.applied.cull = false;
    g.applied.program = g.presentProgram;
    g.applied.texture = g.resolveColour;
    SDL_GL_SwapWindow(window_);
    glViewport(0, 0, w, h);
    BindFrameTarget();
}

void GlDevice::ReleaseFromThisThread() {
    SDL_GL_MakeCurrent(window_, nullptr);
}

void GlDevice::TakeToThisThread() {
    if (SDL_GL_MakeCurrent(window_, impl_->context) != 0)
        throw DeviceError(std::string("the OpenGL context cannot be made current: ") +
                          SDL_GetError());
}

ImageData GlDevice::ReadBackBuffer() {
    Impl& g = *impl_;
    const int w = params_.width, h = params_.height;
    Resolve(g, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.toWindow ? 0 : g.resolveFbo);
    if (g.toWindow) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ImageData image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::vector<std::uint8_t> bottomUp(image.rgba.size());
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&image.rgba[y * row], &bottomUp[(h - 1 - y) * row], row);
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget(g));
    return image;
}

// --- Drawing. ---

void GlDevice::DrawSubset(MeshHandle mesh, int subset) {
    Impl& g = *impl_;
    if (!mesh || mesh.id > g.meshes.size()) return;  // a mesh that failed draws nothing
    const GlMesh& m = g.meshes[mesh.id - 1];
    if (subset < 0 || subset >= static_cast<int>(m.subsets.size())) return;
    const auto [first, count] = m.subsets[subset];
    if (count == 0) return;
    ApplyState(g, true, forceAll_);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * 4));
}

void GlDevice::DrawScreenStrip(int primitiveCount, const ScreenVertex* vertices) {
    Impl& g = *impl_;
    if (primitiveCount <= 0 || !vertices) return;
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(primitiveCount + 2) * sizeof(ScreenVertex);
    if (bytes > kStreamBytes) return;
    bool alphaFull = true;
    for (int i = 0; i < primitiveCount + 2; ++i) alphaFull &= (vertices[i].colour >> 24) == 0xFF;
    ApplyState(g, false, forceAll_, alphaFull);
    glBindVertexArray(g.screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.screenVbo);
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
    // ARGB in a little-endian word is B, G, R, A in memory.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + 16));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + 24));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, primitiveCount + 2);
    g.streamOffset += (bytes + 63) & ~GLsizeiptr{63};
}

// --- Resources. ---

namespace {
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

// --- Multisampling query. ---

bool CheckForFSAA() {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    GlDevice::PrepareWindowAttributes();
    window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) context = SDL_GL_CreateContext(window);
    GLint maxSamples = 0;
    if (context) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (previousWindow && previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
    return maxSamples >= 2;
}

}  // namespace bw
