// The GL device drawn for real (Xvfb, Mesa llvmpipe) and read back.
// Set BW_DEVICE_SHOTS=folder to keep PNGs of the pictures.
#include "platform/gl/gl_device.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/clock.h"
#include "cpu_light_model.h"
#include "platform/sdl/sdl_session.h"
#include "platform/sdl/sdl_window_system.h"
#include "scene/graphics_device.h"
#include "standins/recording_device.h"

// Every read of a window's drawable size by the device comes through here (the test is linked
// with --wrap=SDL_GL_GetDrawableSize): the threads that read it are counted.
namespace bw::test {
std::thread::id drawableSizeOwner;
std::atomic<int> drawableSizeReads{0}, drawableSizeReadsElsewhere{0};
}  // namespace bw::test

extern "C" void __real_SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h);
extern "C" void __wrap_SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
    ++bw::test::drawableSizeReads;
    if (std::this_thread::get_id() != bw::test::drawableSizeOwner)
        ++bw::test::drawableSizeReadsElsewhere;
    __real_SDL_GL_GetDrawableSize(window, w, h);
}

namespace bw {
namespace {

constexpr int kSize = 128;

// SDL on the test's X display, opened as the game opens it: a first connection that fails is
// tried again instead of ending on an invisible off-screen window.
bool StartDisplay() {
    std::string whyNot;
    if (StartSdlSession(whyNot)) return true;
    ADD_FAILURE() << whyNot;
    return false;
}
constexpr float kPlaneZ = 10;
constexpr int kStep = 8;  // grid spacing in pixels; vertices sit on pixel centres

struct Pixel {
    int r, g, b, a;
};

Pixel At(const ImageData& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void MaybeSave(const ImageData& image, const std::string& name) {
    const char* folder = std::getenv("BW_DEVICE_SHOTS");
    if (!folder) return;
    const std::string path = std::string(folder) + "/" + name + ".png";
    stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
}

// World position of the grid vertex drawn at pixel (8 i, 8 j): pixel centres under an
// orthographic projection of kSize x kSize units.
Vector3 GridWorld(int i, int j) {
    return {static_cast<float>(kStep * i) + 0.5f - kSize / 2.0f,
            kSize / 2.0f - 0.5f - static_cast<float>(kStep * j), kPlaneZ};
}

// The frame loop's cabinet transform at 180 degrees: identity x rotation y x scaling 0.2.
Matrix CabinetWorld() {
    return MatrixMultiply(MatrixRotationY(DegreesToRadians(180)), MatrixScaling(0.2f, 0.2f, 0.2f));
}

// A plane facing the camera once the cabinet transform is applied: model positions are the
// inverse of the wanted world positions ((x, y, z) -> (-5 x, 5 y, -5 z)); the model normal
// (0, 0, 1) becomes (0, 0, -0.2) and must be normalised by the device.
MeshData FacingPlane() {
    MeshData mesh;
    constexpr int n = kSize / kStep + 1;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const Vector3 w = GridWorld(i, j);
            mesh.vertices.push_back({{-5 * w.x, 5 * w.y, -5 * w.z}, {0, 0, 1}, 0, 0});
        }
    std::vector<std::uint32_t> tri;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const auto tl = static_cast<std::uint32_t>(j * n + i), tr = tl + 1,
                       bl = tl + static_cast<std::uint32_t>(n), br = bl + 1;
            // Clockwise on screen.
            tri.insert(tri.end(), {tl, tr, bl, tr, br, bl});
        }
    mesh.subsetIndices.push_back(tri);
    mesh.materials.push_back({});
    mesh.textureNames.push_back("");
    return mesh;
}

// Every drawing test runs on both kinds of context the game may draw with.
std::string ApiName(const ::testing::TestParamInfo<GlApi>& info) {
    return info.param == GlApi::Es ? "Es" : "Desktop";
}
#define ON_EACH_CONTEXT(suite)                                                                     \
    INSTANTIATE_TEST_SUITE_P(EachContext, suite, ::testing::Values(GlApi::DesktopCore, GlApi::Es), \
                             ApiName)

// A window, its device and the test plane for each kind of context, made at the first test
// that draws on it and kept for the rest of the suite.
struct DrawnOn {
    SDL_Window* window = nullptr;
    GlDevice* device = nullptr;
    MeshHandle plane{};
};

class GlDeviceTest : public ::testing::TestWithParam<GlApi> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartDisplay()); }
    static void TearDownTestSuite() {
        for (DrawnOn& drawn : made_) {
            delete drawn.device;
            if (drawn.window) SDL_DestroyWindow(drawn.window);
            drawn = {};
        }
        EndSdlSession();
    }

    // Overlay-style state: untouched transforms, no lighting.
    void SetUp() override {
        DrawnOn& drawn = made_[GetParam() == GlApi::Es ? 1 : 0];
        if (!drawn.device) {
            GlDevice::PrepareWindowAttributes(GetParam());
            drawn.window = SDL_CreateWindow("device test", 0, 0, kSize, kSize,
                                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            ASSERT_NE(drawn.window, nullptr) << SDL_GetError();
            drawn.device = GlDevice::Create(drawn.window, {kSize, kSize, false}).release();
            drawn.plane = drawn.device->CreateMesh(FacingPlane());
        }
        drawn.device->TakeToThisThread();
        ASSERT_EQ(drawn.device->Api(), GetParam());
        device_ = drawn.device;
        plane_ = drawn.plane;
        GlDevice& d = *device_;
        d.SetForceAllStates(false);
        d.SetRenderState(RenderState::ZEnable, 1);
        d.SetRenderState(RenderState::AlphaBlendEnable, 0);
        d.SetRenderState(RenderState::Lighting, 1);
        d.SetTextureStageState(0, TextureStageState::AlphaOp, dev::kTopSelectArg1);
        d.SetTextureStageState(0, TextureStageState::AlphaArg1, dev::kTaTexture);
        d.SetTextureStageState(0, TextureStageState::MagFilter, dev::kFilterPoint);
        d.SetTextureStageState(0, TextureStageState::MinFilter, dev::kFilterPoint);
        d.SetTexture(0, kNoTexture);
        for (int i = 0; i < 5; ++i) d.LightEnable(i, false);
        d.SetTransform(TransformState::World, CabinetWorld());
        d.SetTransform(TransformState::View, MatrixIdentity());
        d.SetTransform(TransformState::Projection, MatrixOrthoLH(kSize, kSize, 0, 100));
        d.Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
    }

    static DrawnOn made_[2];  // desktop, ES
    GlDevice* device_ = nullptr;
    MeshHandle plane_{};
};
DrawnOn GlDeviceTest::made_[2];
ON_EACH_CONTEXT(GlDeviceTest);

// Tests that make devices of their own, on each kind of context.
class GlDeviceOnEachContext : public ::testing::TestWithParam<GlApi> {};
ON_EACH_CONTEXT(GlDeviceOnEachContext);

TEST_P(GlDeviceTest, CreationChoosesTheFirstDepthFormatAndReportsVsync) {
    // llvmpipe offers 32-bit depth, the first asked for; OpenGL ES has none, and 24 bits with
    // stencil come next.
    EXPECT_EQ(device_->DepthBufferFormat(),
              GetParam() == GlApi::Es ? DepthFormat::D24S8 : DepthFormat::D32);
    EXPECT_NE(device_->DriverVersion().find(GetParam() == GlApi::Es ? "OpenGL ES 3." : "Mesa"),
              std::string::npos)
        << device_->DriverVersion();
    EXPECT_EQ(device_->Samples(), 0);
    EXPECT_EQ(device_->Width(), kSize);
    // Xvfb has no vertical sync; the answer must say so rather than guess.
    if (std::getenv("BW_EXPECT_NO_VSYNC")) {
        EXPECT_FALSE(device_->VsyncOn());
    }
}

struct LightCase {
    const char* name;
    std::array<LightRecord, 5> lights;
    std::array<bool, 5> on;
};

LightRecord PointLight(Vector3 at, float range) {
    LightRecord l;
    l.type = LightType::Point;
    l.diffuse = {1, 0.9f, 0.8f, 1};
    l.ambient = {0.1f, 0.1f, 0.1f, 1};
    l.position = at;
    l.range = range;
    l.attenuation1 = 0.05f;
    return l;
}

std::vector<LightCase> LightCases() {
    std::vector<LightCase> cases;
    {
        LightCase c{"point", {}, {}};
        c.lights[4] = PointLight({20, 10, -20}, 100);  // corners beyond 100 units are cut off
        c.on[4] = true;
        cases.push_back(c);
    }
    {
        LightCase c{"out_of_range", {}, {}};
        c.lights[1] = PointLight({20, 10, -20}, 20);  // nearest vertex is 30 away
        c.on[1] = true;
        cases.push_back(c);
    }
    {
        // The cabinet room's light 2: a spot with no direction and phi of 1000 degrees.
        LightCase c{"light2", {}, {}};
        RecordingDevice unused;
        SetupLights(unused, c.lights);
        c.on[2] = true;
        cases.push_back(c);
    }
    {
        LightCase c{"spot_cone", {}, {}};
        LightRecord& l = c.lights[0];
        l.type = LightType::Spot;
        l.diffuse = {1, 1, 1, 1};
        l.position = {-10, 5, -30};
        l.direction = {0, 0, 1};
        l.range = 200;
        l.attenuation0 = 1;
        l.theta = 1.0f;
        l.phi = 2.0f;
        l.falloff = 1;
        c.on[0] = true;
        cases.push_back(c);
    }
    {
        LightCase c{"directional_and_point", {}, {}};
        c.lights[0].type = LightType::Directional;
        c.lights[0].diffuse = {0.3f, 0.3f, 0.6f, 0};
        c.lights[0].direction = {1, -1, 2};
        c.on[0] = true;
        c.lights[3] = PointLight({-30, -30, -5}, 80);
        c.on[3] = true;
        cases.push_back(c);
    }
    return cases;
}

TEST_P(GlDeviceTest, LightingMatchesTheFixedFunctionModel) {
    GlDevice& d = *device_;
    MaterialRecord m;
    m.diffuse = {0.9f, 0.7f, 0.5f, 1};
    m.ambient = {0.4f, 0.5f, 0.6f, 1};
    m.emissive = {0.05f, 0, 0, 0};
    constexpr std::uint32_t kAmbient = 0x00303030;
    d.SetMaterial(m);
    d.SetRenderState(RenderState::Ambient, kAmbient);
    for (const LightCase& c : LightCases()) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 5; ++i) {
            d.SetLight(i, c.lights[i]);
            d.LightEnable(i, c.on[i]);
        }
        d.Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
        d.BeginScene();
        d.DrawSubset(plane_, 0);
        d.EndScene();
        const ImageData image = d.ReadBackBuffer();
        MaybeSave(image, std::string("light_") + c.name);
        int worst = 0, lit = 0;
        // Interior vertices only: whether a pixel centre on the plane's outer edge is covered
        // depends on the rasteriser's edge rule.
        for (int j = 1; j < kSize / kStep; ++j)
            for (int i = 1; i < kSize / kStep; ++i) {
                const test::Rgb want =
                    test::LightVertex(GridWorld(i, j), {0, 0, -1}, m, kAmbient, c.lights, c.on);
                const Pixel got = At(image, kStep * i, kStep * j);
                const int wr = static_cast<int>(std::lround(want.r * 255)),
                          wg = static_cast<int>(std::lround(want.g * 255)),
                          wb = static_cast<int>(std::lround(want.b * 255));
                const int diff =
                    std::max({std::abs(got.r - wr), std::abs(got.g - wg), std::abs(got.b - wb)});
                worst = std::max(worst, diff);
                if (wg > 60) ++lit;
                EXPECT_LE(diff, 2)
                    << "pixel " << kStep * i << "," << kStep * j << " got " << got.r << " " << got.g
                    << " " << got.b << " want " << wr << " " << wg << " " << wb;
                EXPECT_EQ(got.a, 255);  // material diffuse alpha 1
            }
        if (std::string(c.name) == "out_of_range") {
            EXPECT_EQ(lit, 0);
        } else {
            EXPECT_GT(lit, 0) << "the light reaches no vertex: the case tests nothing";
        }
    }
}

TEST_P(GlDeviceTest, LightingOffDrawsOpaqueWhiteAndAlphaIsTheMaterialDiffuseAlpha) {
    GlDevice& d = *device_;
    d.SetRenderState(RenderState::Lighting, 0);
    d.BeginScene();
    d.DrawSubset(plane_, 0);
    const Pixel off = At(d.ReadBackBuffer(), 64, 64);
    EXPECT_EQ(off.r, 255);
    EXPECT_EQ(off.g, 255);
    EXPECT_EQ(off.b, 255);

    // Lit, translucent material blended over red: alpha = texture alpha x diffuse alpha, with no
    // texture reading as opaque white.
    d.SetRenderState(RenderState::Lighting, 1);
    d.SetRenderState(RenderState::Ambient, 0x00FFFFFF);
    MaterialRecord m;
    m.ambient = {0, 0, 1, 1};
    m.diffuse = {0, 0, 0, 0.25f};
    d.SetMaterial(m);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::SrcBlend, dev::kBlendSrcAlpha);
    d.SetRenderState(RenderState::DestBlend, dev::kBlendInvSrcAlpha);
    d.SetTextureStageState(0, TextureStageState::AlphaOp, dev::kTopModulate);
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, dev::kTaDiffuse);
    d.Clear(dev::kClearTarget | dev::kClearZBuffer, 0xFFFF0000, 1.0f, 0);
    d.DrawSubset(plane_, 0);
    const Pixel blended = At(d.ReadBackBuffer(), 64, 64);
    EXPECT_NEAR(blended.r, 191, 2);  // 0.75 red
    EXPECT_NEAR(blended.g, 0, 1);
    EXPECT_NEAR(blended.b, 64, 2);  // 0.25 blue
    d.SetRenderState(RenderState::Ambient, 0);
}

// Screen-space quads as the overlays draw them: x, y in back-buffer pixels.
std::array<ScreenVertex, 4> ScreenQuad(float x0, float y0, float x1, float y1, float z,
                                       std::uint32_t colour) {
    return {{{x0, y0, z, 1, colour, 0, 0, 0},
             {x1, y0, z, 1, colour, 0, 1, 0},
             {x0, y1, z, 1, colour, 0, 0, 1},
             {x1, y1, z, 1, colour, 0, 1, 1}}};
}

TEST_P(GlDeviceTest, OverlayQuadsLandOnTheirPixelsWithTheImageUpright) {
    GlDevice& d = *device_;
    // 2 x 2 image: top row red (opaque), green (half); bottom row blue, white (transparent).
    ImageData image{2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0}};
    const TextureHandle tex = d.CreateTexture(image);
    d.SetRenderState(RenderState::ZEnable, 0);
    d.SetRenderState(RenderState::Lighting, 0);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::SrcBlend, dev::kBlendSrcAlpha);
    d.SetRenderState(RenderState::DestBlend, dev::kBlendInvSrcAlpha);
    d.SetVertexFormat(dev::kFvfScreenVertex);
    d.SetTexture(0, tex);
    d.Clear(dev::kClearTarget, 0xFF000000, 1.0f, 0);
    d.BeginScene();
    // White with alpha 0, as the overlays pass: the alpha comes from the picture.
    const auto quad = ScreenQuad(32, 16, 96, 80, 0, 0x00FFFFFF);
    d.DrawScreenStrip(2, quad.data());
    const ImageData out = d.ReadBackBuffer();
    MaybeSave(out, "overlay");
    struct Probe {
        int x, y, r, g, b;
    } probes[] = {
        {40, 24, 255, 0, 0},  // top left: red
        {88, 24, 0, 128, 0},  // top right: green at half alpha over black
        {40, 72, 0, 0, 255},  // bottom left: blue
        {88, 72, 0, 0, 0},    // bottom right: transparent
        {31, 40, 0, 0, 0},    // just left of the quad
        {40, 15, 0, 0, 0},    // just above
        {32, 16, 255, 0, 0},  // the quad's first pixel
        {95, 79, 0, 0, 0},    // its last
    };
    for (const Probe& p : probes) {
        const Pixel got = At(out, p.x, p.y);
        EXPECT_NEAR(got.r, p.r, 2) << p.x << "," << p.y;
        EXPECT_NEAR(got.g, p.g, 2) << p.x << "," << p.y;
        EXPECT_NEAR(got.b, p.b, 2) << p.x << "," << p.y;
    }
    EXPECT_EQ(At(out, 96, 40).r, 0);  // the right edge x = 96 is outside

    // The vertex colour modulates the picture.
    d.SetRenderState(RenderState::AlphaBlendEnable, 0);
    const auto tinted = ScreenQuad(0, 0, 128, 128, 0, 0xFF808080);
    d.DrawScreenStrip(2, tinted.data());
    EXPECT_NEAR(At(d.ReadBackBuffer(), 10, 10).r, 128, 2);
}

// The scene draws everything with source-alpha blending on; the device may skip the blend only
// where every fragment's alpha is 1. Each case draws over red and reads the mix.
TEST_P(GlDeviceTest, BlendingMixesEveryTranslucentFragmentAndOnlyThose) {
    GlDevice& d = *device_;
    const TextureHandle opaque = d.CreateTexture({1, 1, {255, 255, 255, 255}});
    const TextureHandle half = d.CreateTexture({1, 1, {255, 255, 255, 128}});
    constexpr std::uint32_t kSelectArg2 = 3;
    struct Case {
        const char* name;
        bool mesh;              // the lit plane, else a screen quad
        TextureHandle texture;  // kNoTexture reads as opaque white
        float diffuseAlpha;     // the material's, or the screen vertices'
        std::uint32_t op, arg1, arg2;
        float alpha;  // expected
    };
    const Case cases[] = {
        {"opaque texture, opaque material", true, opaque, 1, dev::kTopModulate, dev::kTaTexture,
         dev::kTaDiffuse, 1},
        {"half texture", true, half, 1, dev::kTopModulate, dev::kTaTexture, dev::kTaDiffuse, 0.5f},
        {"half material", true, opaque, 0.5f, dev::kTopModulate, dev::kTaTexture, dev::kTaDiffuse,
         0.5f},
        {"half material, texture alpha only", true, opaque, 0.5f, dev::kTopSelectArg1,
         dev::kTaTexture, dev::kTaDiffuse, 1},
        {"half material, diffuse alpha only", true, opaque, 0.5f, dev::kTopSelectArg1,
         dev::kTaDiffuse, dev::kTaTexture, 0.5f},
        {"half texture as the second argument", true, half, 1, kSelectArg2, dev::kTaDiffuse,
         dev::kTaTexture, 0.5f},
        {"no texture, half material", true, kNoTexture, 0.5f, dev::kTopModulate, dev::kTaTexture,
         dev::kTaDiffuse, 0.5f},
        {"stage alpha off, half material", true, opaque, 0.5f, dev::kTopDisable, dev::kTaTexture,
         dev::kTaDiffuse, 0.5f},
        {"quad, opaque vertices", false, opaque, 1, dev::kTopModulate, dev::kTaTexture,
         dev::kTaDiffuse, 1},
        {"quad, half vertices", false, opaque, 0.5f, dev::kTopModulate, dev::kTaTexture,
         dev::kTaDiffuse, 0.5f},
    };
    d.SetRenderState(RenderState::Ambient, 0x00FFFFFF);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::SrcBlend, dev::kBlendSrcAlpha);
    d.SetRenderState(RenderState::DestBlend, dev::kBlendInvSrcAlpha);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialRecord m;
        m.ambient = {0, 0, 1, 1};  // blue under the white ambient light
        m.diffuse = {0, 0, 0, c.diffuseAlpha};
        d.SetMaterial(m);
        d.SetTexture(0, c.texture);
        d.SetTextureStageState(0, TextureStageState::AlphaOp, c.op);
        d.SetTextureStageState(0, TextureStageState::AlphaArg1, c.arg1);
        d.SetTextureStageState(0, TextureStageState::AlphaArg2, c.arg2);
        d.Clear(dev::kClearTarget | dev::kClearZBuffer, 0xFFFF0000, 1.0f, 0);
        d.BeginScene();
        if (c.mesh) {
            d.DrawSubset(plane_, 0);
        } else {
            const auto alpha = static_cast<std::uint32_t>(c.diffuseAlpha * 255.0f + 0.5f);
            const auto quad = ScreenQuad(0, 0, kSize, kSize, 0, (alpha << 24) | 0x0000FF);
            d.DrawScreenStrip(2, quad.data());
        }
        d.EndScene();
        const Pixel got = At(d.ReadBackBuffer(), 64, 64);
        if (c.alpha == 1) {
            EXPECT_EQ(got.r, 0);
            EXPECT_EQ(got.b, 255);
        } else {
            EXPECT_NEAR(got.r, 255 * (1 - c.alpha), 2);
            EXPECT_NEAR(got.b, 255 * c.alpha, 2);
        }
    }
    d.SetRenderState(RenderState::Ambient, 0);
}

TEST_P(GlDeviceTest, CountsClockwiseAsFrontAndTestsDepthWhenEnabled) {
    GlDevice& d = *device_;
    d.SetRenderState(RenderState::Lighting, 0);
    // The plane at depth 0.1 (z = 10 of 0..100).
    d.BeginScene();
    d.DrawSubset(plane_, 0);
    ASSERT_EQ(At(d.ReadBackBuffer(), 64, 64).r, 255);

    // The same plane mirrored in x (a mirror reverses the winding): culled.
    d.Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
    d.SetTransform(TransformState::World, MatrixMultiply(CabinetWorld(), MatrixScaling(-1, 1, 1)));
    d.DrawSubset(plane_, 0);
    EXPECT_EQ(At(d.ReadBackBuffer(), 64, 64).r, 0) << "counter-clockwise triangles are culled";

    // Depth: a screen quad behind the plane (z 0.5) is hidden, one in front (z 0.05) shows.
    d.SetTransform(TransformState::World, CabinetWorld());
    d.Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
    d.DrawSubset(plane_, 0);
    const auto behind = ScreenQuad(0, 0, 64, 128, 0.5f, 0xFFFF0000);
    const auto front = ScreenQuad(64, 0, 128, 128, 0.05f, 0xFF0000FF);
    d.DrawScreenStrip(2, behind.data());
    d.DrawScreenStrip(2, front.data());
    ImageData out = d.ReadBackBuffer();
    EXPECT_EQ(At(out, 20, 64).g, 255) << "behind: the plane stays";
    EXPECT_EQ(At(out, 100, 64).b, 255);
    EXPECT_EQ(At(out, 100, 64).g, 0) << "in front: the quad covers the plane";

    // With the depth test off, the quad behind is drawn over the plane.
    d.SetRenderState(RenderState::ZEnable, 0);
    d.DrawScreenStrip(2, behind.data());
    out = d.ReadBackBuffer();
    EXPECT_EQ(At(out, 20, 64).g, 0);
    EXPECT_EQ(At(out, 20, 64).r, 255);
}

TEST_P(GlDeviceTest, PerspectiveSceneMapsNearAndFarInsideTheDepthRange) {
    GlDevice& d = *device_;
    // The scene's projection, camera at the origin looking down +z; the plane's vertices are at
    // world z 10, between near 1 and far 500. A depth range mapped wrongly clips it away.
    d.SetRenderState(RenderState::Lighting, 0);
    d.SetTransform(TransformState::Projection, MatrixPerspectiveFovLH(kPi / 4, 1.0f, 1.0f, 500.0f));
    d.SetTransform(TransformState::View, MatrixLookAtLH({0, 0, -400}, {0, 0, 0}, {0, 1, 0}));
    d.BeginScene();
    d.DrawSubset(plane_, 0);
    ImageData out = d.ReadBackBuffer();
    EXPECT_EQ(At(out, 64, 64).r, 255) << "410 units away, inside far 500";
    d.SetTransform(TransformState::View, MatrixLookAtLH({0, 0, -495}, {0, 0, 0}, {0, 1, 0}));
    d.Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
    d.DrawSubset(plane_, 0);
    out = d.ReadBackBuffer();
    EXPECT_EQ(At(out, 64, 64).r, 0) << "505 units away, beyond far 500";
}

TEST_P(GlDeviceTest, ForcingEveryStateDrawsTheSamePicture) {
    // A sequence that changes state between draws; the state cache must give the same picture as
    // applying everything every time.
    auto draw = [&](bool force) {
        GlDevice& d = *device_;
        SetUp();
        d.SetForceAllStates(force);
        const ImageData image{1, 1, {200, 100, 50, 255}};
        const TextureHandle tex = d.CreateTexture(image);
        d.SetRenderState(RenderState::Ambient, 0x00969696);
        MaterialRecord m;
        m.ambient = m.diffuse = {0.5f, 0.8f, 1, 1};
        d.SetMaterial(m);
        d.BeginScene();
        d.SetTexture(0, tex);
        d.DrawSubset(plane_, 0);
        d.SetRenderState(RenderState::ZEnable, 0);
        d.SetRenderState(RenderState::Lighting, 0);
        d.SetRenderState(RenderState::AlphaBlendEnable, 1);
        d.SetRenderState(RenderState::SrcBlend, dev::kBlendSrcAlpha);
        d.SetRenderState(RenderState::DestBlend, dev::kBlendInvSrcAlpha);
        const auto q = ScreenQuad(10, 10, 60, 60, 0, 0x80FFFFFF);
        d.SetTextureStageState(0, TextureStageState::AlphaOp, dev::kTopModulate);
        d.SetTextureStageState(0, TextureStageState::AlphaArg2, dev::kTaDiffuse);
        d.DrawScreenStrip(2, q.data());
        d.SetTexture(0, kNoTexture);
        d.SetRenderState(RenderState::ZEnable, 1);
        d.SetRenderState(RenderState::Lighting, 1);
        d.SetTransform(TransformState::World,
                       MatrixMultiply(CabinetWorld(), MatrixTranslation(20, 0, -1)));
        d.DrawSubset(plane_, 0);
        d.EndScene();
        ImageData out = d.ReadBackBuffer();
        d.SetForceAllStates(false);
        return out;
    };
    const ImageData cached = draw(false);
    const ImageData forced = draw(true);
    MaybeSave(cached, "state_sequence");
    EXPECT_EQ(cached.rgba, forced.rgba);
}

TEST_P(GlDeviceTest, PresentKeepsTheTargetIntact) {
    GlDevice& d = *device_;
    d.Clear(dev::kClearTarget, 0xFF00FF00, 1.0f, 0);
    d.Present();
    EXPECT_EQ(At(d.ReadBackBuffer(), 5, 5).g, 255);
}

TEST_P(GlDeviceOnEachContext, CreateAntiAliasingGivesFourSamplesAndStillDraws) {
    ASSERT_TRUE(StartDisplay());
    GlDevice::PrepareWindowAttributes(GetParam());
    SDL_Window* w = SDL_CreateWindow("aa", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(MultisamplingAvailable(GetParam()));
    {
        auto d = GlDevice::Create(w, {64, 48, true});
        EXPECT_EQ(d->Samples(), 4);
        EXPECT_NE(d->DepthBufferFormat(), DepthFormat::None);
        d->Clear(dev::kClearTarget, 0xFF0000FF, 1.0f, 0);
        const ImageData out = d->ReadBackBuffer();
        EXPECT_EQ(out.width, 64);
        EXPECT_EQ(out.height, 48);
        EXPECT_EQ(At(out, 63, 47).b, 255);
    }
    SDL_DestroyWindow(w);
    EndSdlSession();
}

TEST_P(GlDeviceOnEachContext, CreateImpossibleSizeFailsNamingTheResolution) {
    ASSERT_TRUE(StartDisplay());
    GlDevice::PrepareWindowAttributes(GetParam());
    SDL_Window* w = SDL_CreateWindow("big", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr);
    try {
        GlDevice::Create(w, {100000, 80000, false});
        ADD_FAILURE() << "no error";
    } catch (const DeviceError& e) {
        EXPECT_NE(std::string(e.what()).find("100000 x 80000"), std::string::npos) << e.what();
    }
    SDL_DestroyWindow(w);
    EndSdlSession();
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

// What the X screen shows in the window's place (no window manager: the window sits at 0, 0),
// taken with ImageMagick's import.
ImageData ScreenShot(int w, int h) {
    char path[] = "/tmp/bw_present_XXXXXX.png";
    const int fd = mkstemps(path, 4);
    if (fd < 0) return {};
    close(fd);
    const std::string command =
        "import -window root -crop " + std::to_string(w) + "x" + std::to_string(h) + "+0+0 " + path;
    ImageData image;
    if (std::system(command.c_str()) == 0) {
        int n = 0;
        if (std::uint8_t* pixels = stbi_load(path, &image.width, &image.height, &n, 4)) {
            image.rgba.assign(pixels,
                              pixels + static_cast<std::size_t>(image.width) * image.height * 4);
            stbi_image_free(pixels);
        }
    }
    std::remove(path);
    return image;
}

// The bound of every wait on the X server below: it answers in milliseconds, so seconds mean
// it never will.
constexpr Uint64 kPatienceMs = 10'000;

// Handles SDL's events until the X server has exposed `window` (mapped it and asked for its
// picture), for at most kPatienceMs.
bool WaitUntilExposed(SDL_Window* window) {
    const Uint32 id = SDL_GetWindowID(window);
    const Uint64 start = SDL_GetTicks64();
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT && e.window.windowID == id &&
                e.window.event == SDL_WINDOWEVENT_EXPOSED)
                return true;
        }
        if (SDL_GetTicks64() - start > kPatienceMs) {
            ADD_FAILURE() << "the window was not exposed in " << kPatienceMs << " ms (flags 0x"
                          << std::hex << SDL_GetWindowFlags(window) << std::dec << ")";
            return false;
        }
        SDL_Delay(1);  // a poll's pause
    }
}

// Handles SDL's events until SDL has the window at the size asked for (the X server's answer
// to the resize), for at most kPatienceMs.
bool WaitUntilSized(SDL_Window* window, int width, int height) {
    const Uint64 start = SDL_GetTicks64();
    int w = 0, h = 0;
    for (;;) {
        SDL_PumpEvents();
        SDL_GetWindowSize(window, &w, &h);
        if (w == width && h == height) return true;
        if (SDL_GetTicks64() - start > kPatienceMs) {
            ADD_FAILURE() << "the window is " << w << " x " << h << ", not " << width << " x "
                          << height << ", " << kPatienceMs << " ms after the resize";
            return false;
        }
        SDL_Delay(1);  // a poll's pause
    }
}

// The X server may show a new size or picture a little later: draws (drawFrame), looks at the
// screen, and draws and looks again until drawnAsWanted holds, for at most kPatienceMs. Returns
// the last look, for the caller's checks to say what was shown.
template <class DrawFrame, class DrawnAsWanted>
ImageData ShownOnceDrawn(int width, int height, DrawFrame&& drawFrame,
                         DrawnAsWanted&& drawnAsWanted) {
    const Uint64 start = SDL_GetTicks64();
    ImageData shown;
    for (;;) {
        drawFrame();
        shown = ScreenShot(width, height);
        if (shown.width == width && shown.height == height && drawnAsWanted(shown)) break;
        if (SDL_GetTicks64() - start > kPatienceMs) break;
        SDL_Delay(20);  // a retry's pause
        SDL_PumpEvents();
    }
    return shown;
}

TEST_P(GlDeviceOnEachContext, PresentScalesThePictureIntoTheWindowWithBlackBars) {
    ASSERT_TRUE(StartDisplay());
    GlDevice::PrepareWindowAttributes(GetParam());
    SDL_Window* w = SDL_CreateWindow("bars", 0, 0, 200, 100, SDL_WINDOW_OPENGL);
    ASSERT_NE(w, nullptr);
    // Shown on the screen before its front buffer is read from there.
    EXPECT_TRUE(WaitUntilExposed(w));
    {
        // A 50 x 50 picture, top half red and bottom half blue, in a 200 x 100 window: scaled to
        // 100 x 100 in the middle, bars of 50 either side.
        auto d = GlDevice::Create(w, {50, 50, false});
        struct Probe {
            int x, y, r, b;
        } probes[] = {{10, 50, 0, 0},    {190, 50, 0, 0},  {60, 10, 255, 0},
                      {140, 40, 255, 0}, {60, 90, 0, 255}, {140, 60, 0, 255}};
        d->Clear(dev::kClearTarget, 0xFF0000FF, 1.0f, 0);
        d->SetRenderState(RenderState::ZEnable, 0);
        const auto red = ScreenQuad(0, 0, 50, 25, 0, 0xFFFF0000);
        d->DrawScreenStrip(2, red.data());
        d->Present();
        // One frame presented; only the looking is repeated until the X server shows it.
        const ImageData shown = ShownOnceDrawn(
            200, 100, [] { SDL_PumpEvents(); },
            [&](const ImageData& s) {
                return std::all_of(std::begin(probes), std::end(probes), [&](const Probe& p) {
                    return At(s, p.x, p.y).r == p.r && At(s, p.x, p.y).b == p.b;
                });
            });
        MaybeSave(shown, "present_bars");
        ASSERT_EQ(shown.width, 200);
        for (const Probe& p : probes) {
            EXPECT_EQ(At(shown, p.x, p.y).r, p.r) << p.x << "," << p.y;
            EXPECT_EQ(At(shown, p.x, p.y).b, p.b) << p.x << "," << p.y;
        }
    }
    SDL_DestroyWindow(w);
    EndSdlSession();
}

// A back buffer of the window's size is drawn straight into the window; a resize switches to
// the off-screen target and its scaling, and back, without losing a frame.
TEST_P(GlDeviceOnEachContext, PresentDrawsIntoTheWindowOnlyWhenTheSizesMatch) {
    ASSERT_TRUE(StartDisplay());
    GlDevice::PrepareWindowAttributes(GetParam());
    SDL_Window* w = SDL_CreateWindow("sizes", 0, 0, 50, 50, SDL_WINDOW_OPENGL);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(WaitUntilExposed(w));
    {
        auto d = GlDevice::Create(w, {50, 50, false});
        auto frame = [&] {
            d->Clear(dev::kClearTarget | dev::kClearZBuffer, 0xFF0000FF, 1.0f, 0);
            d->BeginScene();
            d->SetRenderState(RenderState::ZEnable, 0);
            const auto red = ScreenQuad(0, 0, 50, 25, 0, 0xFFFF0000);
            d->DrawScreenStrip(2, red.data());
            d->EndScene();
            const ImageData drawn = d->ReadBackBuffer();
            d->Present();
            SDL_PumpEvents();
            return drawn;
        };
        auto shownOnceDrawn = [&](int width, int height, auto&& drawnAsWanted) {
            return ShownOnceDrawn(width, height, frame, drawnAsWanted);
        };
        const ImageData direct = frame();
        EXPECT_TRUE(d->DrawsToWindow());
        const ImageData shownDirect =
            shownOnceDrawn(50, 50, [](const ImageData& s) { return At(s, 25, 10).r == 255; });
        EXPECT_EQ(At(shownDirect, 25, 10).r, 255);
        EXPECT_EQ(At(shownDirect, 25, 40).b, 255);

        // The driver may meet the new size only at the first swap after it.
        SDL_SetWindowSize(w, 100, 50);
        EXPECT_TRUE(WaitUntilSized(w, 100, 50));
        const ImageData shownScaled = shownOnceDrawn(100, 50, [](const ImageData& s) {
            return At(s, 10, 25).b == 0 && At(s, 50, 10).r == 255;
        });
        const ImageData offScreen = frame();
        EXPECT_FALSE(d->DrawsToWindow());
        EXPECT_EQ(At(shownScaled, 10, 25).b, 0) << "a bar";
        EXPECT_EQ(At(shownScaled, 50, 10).r, 255);
        // The same picture either way (the window has no alpha of its own).
        ASSERT_EQ(direct.rgba.size(), offScreen.rgba.size());
        for (std::size_t i = 0; i < direct.rgba.size(); ++i) {
            if (i % 4 == 3) continue;
            ASSERT_EQ(direct.rgba[i], offScreen.rgba[i]) << "byte " << i;
        }

        // Twice the size: the picture fills the window, scaled, the right way up.
        SDL_SetWindowSize(w, 100, 100);
        EXPECT_TRUE(WaitUntilSized(w, 100, 100));
        const ImageData shownDouble = shownOnceDrawn(100, 100, [](const ImageData& s) {
            return At(s, 50, 20).r == 255 && At(s, 50, 80).b == 255;
        });
        EXPECT_FALSE(d->DrawsToWindow());
        for (auto [x, y] : {std::pair{2, 2}, std::pair{97, 45}, std::pair{50, 20}})
            EXPECT_EQ(At(shownDouble, x, y).r, 255) << x << "," << y;
        for (auto [x, y] : {std::pair{2, 97}, std::pair{97, 55}, std::pair{50, 80}})
            EXPECT_EQ(At(shownDouble, x, y).b, 255) << x << "," << y;

        SDL_SetWindowSize(w, 50, 50);
        EXPECT_TRUE(WaitUntilSized(w, 50, 50));
        frame();
        EXPECT_TRUE(d->DrawsToWindow());
    }
    SDL_DestroyWindow(w);
    EndSdlSession();
}

// The scene goes on the device on a worker thread while the window's own thread runs the
// window: the worker's frame uses the size the window's thread read, and only that thread reads
// it (SDL changes it there while handling the window's events).
TEST_P(GlDeviceOnEachContext, ThreadsOnlyTheWindowsThreadReadsItsSize) {
    ASSERT_TRUE(StartDisplay());
    GlDevice::PrepareWindowAttributes(GetParam());
    SDL_Window* w =
        SDL_CreateWindow("threads", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr);
    test::drawableSizeOwner = std::this_thread::get_id();
    test::drawableSizeReadsElsewhere = 0;
    {
        auto d = GlDevice::Create(w, {64, 48, false});
        EXPECT_TRUE(d->DrawsToWindow()) << "the size was read when the device was made";
        d->ReleaseFromThisThread();
        const int readsBefore = test::drawableSizeReads;
        std::thread worker([&] {
            d->TakeToThisThread();
            for (int frame = 0; frame < 2; ++frame) {
                d->Clear(dev::kClearTarget | dev::kClearZBuffer, 0xFF00FF00, 1.0f, 0);
                d->BeginScene();
                d->EndScene();
                d->Present();
            }
            EXPECT_TRUE(d->DrawsToWindow()) << "at the size read on the window's thread";
            d->ReleaseFromThisThread();
        });
        worker.join();
        EXPECT_EQ(test::drawableSizeReadsElsewhere, 0);
        EXPECT_EQ(test::drawableSizeReads, readsBefore) << "the worker did not read the window";

        d->TakeToThisThread();
        d->Present();
        EXPECT_GT(test::drawableSizeReads, readsBefore) << "its own thread reads it again";
    }
    SDL_DestroyWindow(w);
    EndSdlSession();
}

// The game's choice of context: desktop OpenGL 3.3 core where the driver offers it, else OpenGL
// ES with a line saying so. The test command also runs this with the driver's desktop OpenGL
// held to 3.1, as on a board (BW_EXPECT_GL=es), through GLX and through EGL (as on Wayland or
// KMSDRM), and with ES held to 2.0 too (BW_EXPECT_GL=none).
TEST(GlContextChoice, DesktopWhereOfferedElseEsSaidInOneLine) {
    ASSERT_TRUE(StartDisplay());
    const char* expectEnv = std::getenv("BW_EXPECT_GL");
    const std::string expect = expectEnv ? expectEnv : "desktop";
    struct Case {
        GlApiChoice choice;
        const char* made;  // "desktop", "es" or "" (none)
        const char* said;  // on standard error ("" nothing), or in the error
    };
    std::vector<Case> cases;
    if (expect == "desktop")
        cases = {{GlApiChoice::Either, "desktop", ""},
                 {GlApiChoice::DesktopCore, "desktop", ""},
                 {GlApiChoice::Es, "es", ", as --gl es asks"}};
    else if (expect == "es")
        cases = {{GlApiChoice::Either, "es", ": no OpenGL 3.3 core context (Could not create "},
                 {GlApiChoice::DesktopCore, "", ": no OpenGL 3.3 core context (Could not create "},
                 {GlApiChoice::Es, "es", ", as --gl es asks"}};
    else
        cases = {
            {GlApiChoice::Either, "", ": neither an OpenGL 3.3 core context (Could not create "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        SteadyClock clock;
        SdlWindowSystem windows(clock, c.choice);
        auto window = windows.OpenWindow(
            {.caption = "choice", .clientWidth = 64, .clientHeight = 48, .openGl = true});
        ::testing::internal::CaptureStderr();
        std::string error;
        std::unique_ptr<Device> device;
        try {
            device = windows.CreateDevice(*window, {64, 48, false});
        } catch (const DeviceError& e) {
            error = e.what();
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (*c.made == 0) {
            EXPECT_EQ(device, nullptr);
            EXPECT_NE(error.find("Cannot create the 3D device at 64 x 48" + std::string(c.said)),
                      std::string::npos)
                << error;
            if (expect == "none") {
                EXPECT_NE(error.find(" nor an OpenGL ES 3.0 context ("), std::string::npos)
                    << error;
            }
            continue;
        }
        ASSERT_NE(device, nullptr) << error;
        auto& gl = static_cast<GlDevice&>(*device);
        EXPECT_EQ(gl.Api(), std::string(c.made) == "es" ? GlApi::Es : GlApi::DesktopCore);
        if (*c.said == 0) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said.rfind("brasswood: drawing with " + gl.DriverVersion() + c.said, 0), 0u)
                << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        // The device draws in the window made for it.
        gl.Clear(dev::kClearTarget, 0xFF0000FF, 1.0f, 0);
        EXPECT_EQ(At(gl.ReadBackBuffer(), 10, 10).b, 255);
        // A second window (the settled kind is asked at once) says nothing more.
        const GlApi settled = gl.Api();
        ::testing::internal::CaptureStderr();
        device.reset();
        auto again = windows.OpenWindow(
            {.caption = "again", .clientWidth = 32, .clientHeight = 32, .openGl = true});
        auto second = windows.CreateDevice(*again, {32, 32, false});
        EXPECT_EQ(static_cast<GlDevice&>(*second).Api(), settled);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    EndSdlSession();
}

}  // namespace
}  // namespace bw
