/*
 * Creates the OpenGL device. Create checks the window and size, makes a context of the kind the
 * window was prepared for, and refuses drivers older than 3.3 core or ES 3.0. It then builds the
 * off-screen target (multisampled first, plain if that fails), a resolve target, the four drawing
 * programs, the presenting program, the streaming vertex buffer and the shared sampler, and leaves
 * the frame's target bound. A refused context throws GlContextRefused so a caller can retry with
 * the other kind; every other failure throws DeviceError through Fail. The destructor makes the
 * context current before deleting anything, because GL objects can only be deleted in a current
 * context. MultisamplingAvailable probes the driver through a hidden window of its own and makes
 * the previous context current again.
 */
#include "platform/gl/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/gl/gl_context_attributes.h"
#include "platform/gl/gl_device_impl.h"
#include "platform/gl/gl_shaders.h"

namespace bw {
namespace {

// Gives the back-buffer size, such as "640 x 480", which starts every creation error's message.
std::string Describe(const DeviceParams& p) {
    return std::to_string(p.width) + " x " + std::to_string(p.height);
}

[[noreturn]] void Fail(const DeviceParams& p, const std::string& reason) {
    throw DeviceError("Cannot create the 3D device at " + Describe(p) + ": " + reason);
}

// Each shader is sent as two strings: the header for the API kind, then the shared body, so one
// shader text serves both desktop and ES. On failure the info log, at most 2047 characters, goes
// into the DeviceError.
GLuint CompileShader(GLenum kind, const char* source, GlApi api) {
    GLuint shader = glCreateShader(kind);
    const char* sources[2] = {api == GlApi::Es ? gl::kEsShaderHeader : gl::kDesktopShaderHeader,
                              source};
    glShaderSource(shader, 2, sources, nullptr);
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

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, GlApi api) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, api);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, api);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting attached shaders only marks them; they are freed together with the program.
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

}  // namespace

// The window is asked for the depth that lets WindowHasDepthFor later allow a frame to be drawn
// straight into it.
void GlDevice::PrepareWindowAttributes(GlApi api) {
    SetGlContextAttributes(GlWindowDepth::ForDrawingStraightIn, api);
}

GlDevice::GlDevice(SDL_Window* window, const DeviceParams& params)
    : window_(window), params_(params), impl_(std::make_unique<Impl>()) {}

GlDevice::~GlDevice() {
    // The context is null when SDL_GL_CreateContext failed, and then there is nothing to delete.
    // After a partial setup, GL ignores deleting names that are still zero.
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
    // Without multisampling, resolveFbo is the same framebuffer as drawFbo and drawColour was
    // moved out (left at 0). Only separate resolve objects are deleted here; the shared
    // framebuffer was deleted once above.
    if (g.resolveFbo != g.drawFbo) {
        glDeleteRenderbuffers(1, &g.drawColour);
        glDeleteFramebuffers(1, &g.resolveFbo);
    }
    glDeleteTextures(1, &g.resolveColour);
    glDeleteFramebuffers(1, &g.otherFbo);
    glDeleteTextures(1, &g.otherColour);
    SDL_GL_DeleteContext(g.context);
}

namespace {

// None maps to GL_NONE, but BuildTarget only asks for a depth format after checking that it is not
// None.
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

// Whether the window's framebuffer (bound as 0) has the depth and stencil bits of `format`.
bool WindowHasDepthFor(DepthFormat format) {
    // Leaves framebuffer 0 bound; Create rebinds the frame's target afterwards through
    // BindFrameTarget.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthBits = 0, stencilBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    if (format == DepthFormat::D24S8)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    // Querying an attachment the window lacks raises a GL error. Draining those errors keeps the
    // final error check in Create from seeing them. For example, a window with 24 depth and 8
    // stencil bits fits D24S8, but a D32 target keeps the frame off-screen.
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

// On success the target is complete and stays bound. On failure fbo, colour and depthRb are all
// zero and framebuffer 0 is bound. The colour buffer is a multisampled renderbuffer, which must be
// blitted before it can be sampled, or else a one-level texture that Present samples.
bool BuildTarget(int w, int h, int samples, DepthFormat depth, GLuint& fbo, GLuint& colour,
                 GLuint& depthRb) {
    // Drains earlier errors so that the check after building judges only this target.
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
        // With a single level the texture is complete without mipmaps.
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
        // D24S8 attaches one renderbuffer as both depth and stencil.
        const GLenum attachment =
            depth == DepthFormat::D24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depthRb);
    }
    bool ok = glGetError() == GL_NO_ERROR &&
              glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A complete target may still have been given fewer samples than asked. Fewer than 2 counts as
    // failure, so Create falls back to no multisampling.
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

std::unique_ptr<GlDevice> GlDevice::Create(SDL_Window* window, const DeviceParams& params) {
    if (!window) Fail(params, "there is no window");
    if (params.width <= 0 || params.height <= 0) Fail(params, "the resolution is not positive");
    std::unique_ptr<GlDevice> device(new GlDevice(window, params));
    Impl& g = *device->impl_;
    int profile = 0;
    // The kind is read back from the profile attribute set before the window was made, so a
    // refusal names the kind that was asked for.
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    const GlApi asked = profile == SDL_GL_CONTEXT_PROFILE_ES ? GlApi::Es : GlApi::DesktopCore;
    auto refused = [&](const std::string& reason) {
        throw GlContextRefused("Cannot create the 3D device at " + Describe(params) + ": no " +
                                   GlApiRequestName(asked) + " context (" + reason + ")",
                               GlRefusal{asked, reason});
    };
    g.context = SDL_GL_CreateContext(window);
    if (!g.context) refused(SDL_GetError());
    if (SDL_GL_MakeCurrent(window, g.context) != 0)
        Fail(params, std::string("cannot use the OpenGL context (") + SDL_GetError() + ")");
    const bool es = !epoxy_is_desktop_gl();
    // epoxy reports major*10+minor: a desktop 3.1 driver gives 31, which is below 33, so the
    // refusal says "the driver offers OpenGL 3.1".
    if (epoxy_gl_version() < (es ? 30 : 33))
        refused("the driver offers " + std::string(es ? "OpenGL ES " : "OpenGL ") +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10));
    device->api_ = es ? GlApi::Es : GlApi::DesktopCore;
    g.es = es;
    if (const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION)))
        device->driverVersion_ = version;

    GLint maxSize = 0, maxRbSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRbSize);
    // Only the renderbuffer limit is checked against the back-buffer size.
    if (params.width > maxRbSize || params.height > maxRbSize)
        Fail(params, "larger than the largest target the driver offers (" +
                         std::to_string(maxRbSize) + ")");

    // vsyncOn_ stays false when the driver refuses a swap interval of 1.
    device->vsyncOn_ = SDL_GL_SetSwapInterval(1) == 0;

    // Multisampling: ask 4 samples, fall back to none when refused.
    int samples = 0;
    if (params.antiAlias) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // For example, a maximum of 8 samples gives 4, a maximum of 2 gives 2, and 1 or 0 leaves
        // multisampling off.
        if (maxSamples >= 2) samples = std::min(4, static_cast<int>(maxSamples));
    }
    auto tryDepth = [&](int s) {
        return ChooseDepthFormat([&](DepthFormat f) {
            // Each format that ChooseDepthFormat tries is built for real; ES skips D32.
            if (es && f == DepthFormat::D32) return false;  // ES has no 32-bit integer depth
            return BuildTarget(params.width, params.height, s, f, g.drawFbo, g.drawColour,
                               g.depthRb);
        });
    };
    // If no depth format works at the asked sample count, the target is tried again without
    // multisampling. For example, 4 samples refused at every depth gives a plain target.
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
        // Records the sample count the driver actually gave, which may differ from the count
        // asked.
        samples = got;
        GLuint unused = 0;
        if (!BuildTarget(params.width, params.height, 0, DepthFormat::None, g.resolveFbo,
                         g.resolveColour, unused))
            Fail(params, "no resolve target for multisampling");
    } else {
        // The plain draw target is read directly. Its texture moves to resolveColour, so Resolve
        // skips the blit and the destructor deletes the texture only once.
        g.resolveFbo = g.drawFbo;
        g.resolveColour = std::exchange(g.drawColour, 0);
    }
    device->samples_ = samples;
    // A frame may be drawn straight into the window only without multisampling and with a deep
    // enough window depth. BindFrameTarget adds the size check each frame.
    g.windowCanTakeFrame = samples == 0 && WindowHasDepthFor(depth);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* videoDriver = SDL_GetCurrentVideoDriver();
    // True only on X11 with llvmpipe or softpipe in the renderer name; HoldsLastFrame depends on
    // it.
    g.windowKeepsBackBuffer = renderer != nullptr && videoDriver != nullptr &&
                              std::strcmp(videoDriver, "x11") == 0 &&
                              (std::strstr(renderer, "llvmpipe") != nullptr ||
                               std::strstr(renderer, "softpipe") != nullptr);

    // programs[mesh][modulate]: index 0 uses the screen vertex shader and 1 the mesh one, while
    // modulate picks the fragment shader. Every program samples texture unit 0, and the screen
    // programs are told the target's size in pixels.
    for (int mesh = 0; mesh < 2; ++mesh) {
        for (int modulate = 0; modulate < 2; ++modulate) {
            Impl::Program& p = g.programs[mesh][modulate];
            p.id = LinkProgram(mesh ? gl::kMeshVertexShader : gl::kScreenVertexShader,
                               modulate ? gl::kModulateFragmentShader : gl::kFragmentShader,
                               device->api_);
            if (mesh) p.mesh.Find(p.id);
            p.stage.Find(p.id);
            glUseProgram(p.id);
            glUniform1i(p.stage.texture, 0);
            if (!mesh)
                glUniform2f(glGetUniformLocation(p.id, "uTargetSize"),
                            static_cast<float>(params.width), static_cast<float>(params.height));
        }
    }
    // Records programs[1][0] in the state cache, and the glUseProgram after the present setup
    // makes it actually current, so the cache and GL agree.
    g.applied.program = g.programs[1][0].id;
    g.presentProgram =
        LinkProgram(gl::kPresentVertexShader, gl::kPresentFragmentShader, device->api_);
    glUseProgram(g.presentProgram);
    glUniform1i(glGetUniformLocation(g.presentProgram, "uPicture"), 0);
    glUseProgram(g.applied.program);
    glGenVertexArrays(1, &g.presentVao);
    glGenSamplers(1, &g.presentSampler);
    // Edge clamping keeps linear scaling in Present from blending in the opposite edge.
    glSamplerParameteri(g.presentSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(g.presentSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &g.screenVao);
    glBindVertexArray(g.screenVao);
    glGenBuffers(1, &g.screenVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.screenVbo);
    // Sized once here; DrawScreenStrip appends to this buffer and orphans it when it is full.
    glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
    glBindVertexArray(0);

    // Immutable texture storage is taken from ES 3.0, desktop 4.2 or the extension.
    g.textureStorage =
        es || epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    glGenSamplers(1, &g.sampler);
    // This sampler stays on unit 0 for all drawing; Present swaps in presentSampler and then puts
    // this one back.
    glBindSampler(0, g.sampler);
    glActiveTexture(GL_TEXTURE0);

    // Fixed GL state: clockwise triangles are the front; counter-clockwise ones are culled.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    // Decides whether the first frame goes straight into the window.
    device->BindFrameTarget();
    glViewport(0, 0, params.width, params.height);
    if (glGetError() != GL_NO_ERROR) Fail(params, "OpenGL reported an error while setting up");
    return device;
}

// Releases the context so that another thread can take it with TakeToThisThread.
void GlDevice::ReleaseFromThisThread() {
    SDL_GL_MakeCurrent(window_, nullptr);
}

void GlDevice::TakeToThisThread() {
    if (SDL_GL_MakeCurrent(window_, impl_->context) != 0)
        throw DeviceError(std::string("the OpenGL context cannot be made current: ") +
                          SDL_GetError());
}

// --- Multisampling query. ---

bool MultisamplingAvailable(GlApi api) {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    GlDevice::PrepareWindowAttributes(api);
    // A hidden 16 x 16 window only probes the driver.
    window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) context = SDL_GL_CreateContext(window);
    GLint maxSamples = 0;
    // Without a window or context, maxSamples stays 0 and the answer is false.
    if (context) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    // Makes the caller's context current again, since making the probe context current replaced
    // it.
    if (previousWindow && previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
    return maxSamples >= 2;
}

}  // namespace bw
