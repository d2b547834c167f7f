// The device's start-up state and the lights, read from a recording device.
#include <gtest/gtest.h>

#include "standins/recording_device.h"
#include "scene/graphics_device.h"

namespace bw {
namespace {

using Call = RecordingDevice::Call;

// Compares all 16 entries with a tolerance of 1e-5 and names the row and column of any mismatch.
void ExpectMatrixNear(const Matrix& a, const Matrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << r << "," << c;
}

TEST(InitialDeviceState, StatesAndTransformsAsTheGameStarts) {
    RecordingDevice device;
    GameSettings settings;
    settings.ResWidth = 1024;
    settings.ResHeight = 768;
    Transforms transforms;
    // A non-identity world matrix set beforehand proves the call overwrites the caller's
    // transforms rather than keeping them.
    transforms.WorldMatrix = MatrixScaling(3, 3, 3);  // stale values are replaced
    ApplyInitialDeviceState(device, settings, transforms);

    EXPECT_EQ(device.RenderStateOr(RenderState::Lighting, 0), 1u);
    EXPECT_EQ(device.RenderStateOr(RenderState::ZEnable, 0), 1u);
    EXPECT_EQ(device.RenderStateOr(RenderState::Ambient, 0), 0x00969696u);
    EXPECT_EQ(device.StageStateOr(0, TextureStageState::MagFilter, 0), dev::kFilterLinear);
    EXPECT_EQ(device.StageStateOr(0, TextureStageState::MinFilter, 0), dev::kFilterLinear);

    EXPECT_EQ(transforms.WorldMatrix, MatrixIdentity());
    EXPECT_EQ(device.transforms.at(TransformState::World), MatrixIdentity());
    const Matrix view = MatrixLookAtLH({0, 50, 90}, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(transforms.ViewMatrix, view);
    EXPECT_EQ(device.transforms.at(TransformState::View), view);
    // Projection: fov pi/4 (yScale 2.4142136), aspect of the back buffer, near 1, far 500.
    const Matrix& p = device.transforms.at(TransformState::Projection);
    EXPECT_EQ(transforms.ProjectionMatrix, p);
    EXPECT_NEAR(p.m[1][1], 2.4142136f, 1e-5f);
    // m[0][0] is yScale divided by the aspect, and the aspect is 1024/768, so 2.4142136 x 0.75,
    // about 1.8107.
    EXPECT_NEAR(p.m[0][0], 2.4142136f * 768.0f / 1024.0f, 1e-5f);
    // For a left-handed perspective, m[2][2] = far/(far - near) = 500/499 and m[3][2] = -near x
    // far/(far - near) = -500/499.
    EXPECT_NEAR(p.m[2][2], 500.0f / 499.0f, 1e-6f);
    EXPECT_NEAR(p.m[3][2], -500.0f / 499.0f, 1e-6f);
    EXPECT_EQ(p.m[2][3], 1.0f);

    // Render states first, in the classic order, then world, view, projection.
    std::vector<std::uint32_t> states;
    for (const auto& r : device.CallsOf(Call::SetRenderState)) states.push_back(r.a);
    // The recorded first argument is the raw state id, so the order in which they are set is
    // checked as plain numbers.
    EXPECT_EQ(states, (std::vector<std::uint32_t>{137, 7, 139}));
    std::vector<std::uint32_t> order;
    for (const auto& r : device.CallsOf(Call::SetTransform)) order.push_back(r.a);
    // The transform ids are checked the same way, so the order must be world, view, then
    // projection.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{256, 2, 3}));
    // Nothing is enabled or drawn.
    EXPECT_TRUE(device.CallsOf(Call::LightEnable).empty());
}

TEST(ScenePerspective, AspectFollowsTheBackBuffer) {
    struct Case {
        float w, h, aspect;
    } cases[] = {{640, 480, 4.0f / 3}, {1920, 1080, 16.0f / 9}, {800, 800, 1}, {0, 0, 4.0f / 3}};
    for (const Case& c : cases) {
        GameSettings s;
        s.ResWidth = c.w;
        s.ResHeight = c.h;
        // 0.7853982 is pi/4, the same field of view that the initial state test reads back as
        // yScale 2.4142136.
        ExpectMatrixNear(ScenePerspective(s),
                         MatrixPerspectiveFovLH(0.7853982f, c.aspect, 1.0f, 500.0f));
    }
}

TEST(SetupLights, DefaultMaterialAndTheFiveLightsAsTabled) {
    RecordingDevice device;
    std::array<LightRecord, 5> lights{};
    // Starts from a default array, so every value checked below comes from SetupLights itself.
    EXPECT_TRUE(SetupLights(device, lights));

    // The material comes first, then lights 0..4 in order; none is enabled.
    ASSERT_GE(device.log.size(), 6u);
    EXPECT_EQ(device.log[0].call, Call::SetMaterial);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(device.log[1 + i].call, Call::SetLight);
        // For SetLight, the call's first argument is the light's slot.
        EXPECT_EQ(device.log[1 + i].a, static_cast<std::uint32_t>(i));
        EXPECT_EQ(device.lights[i].type, lights[i].type);
    }
    EXPECT_TRUE(device.CallsOf(Call::LightEnable).empty());
    const MaterialRecord m = device.material;
    EXPECT_EQ(m.diffuse, (ColourValue{1, 1, 1, 1}));
    EXPECT_EQ(m.ambient, (ColourValue{1, 1, 1, 1}));
    EXPECT_EQ(m.specular, ColourValue{});
    EXPECT_EQ(m.emissive, ColourValue{});
    EXPECT_EQ(m.power, 0.0f);

    struct Row {
        LightType type;
        ColourValue diffuse;
        Vector3 position, direction;
        // Only the fields that differ between lights are listed; the fields common to all five are
        // checked as constants in the loop.
        float range, attenuation1, theta, phi;
    } rows[] = {
        {LightType::Directional, {1, 1, 1, 0}, {0, 0, 0}, {0, -1, 0}, 0, 0, 0, 0},
        {LightType::Point, {0, 0, 1, 0}, {5, 0, 75}, {0, 0, 0}, 50, 0.05f, 0, 0},
        {LightType::Spot, {1, 1, 1, 1}, {0, 35, 1}, {0, 0, 0}, 500, 0.05f, 0.2617994f, 17.453293f},
        {LightType::Point, {1, 1, 1, 1}, {0, 35, 0}, {0, 0, 0}, 100, 0.05f, 0, 0},
        {LightType::Point, {1, 1, 1, 0}, {5, 0, 75}, {0, 0, 0}, 100, 0.005f, 0, 0},
    };
    for (int i = 0; i < 5; ++i) {
        // Failures report which light they came from.
        SCOPED_TRACE("light " + std::to_string(i));
        const LightRecord& l = device.lights[i];
        const Row& r = rows[i];
        EXPECT_EQ(l.type, r.type);
        EXPECT_EQ(l.diffuse, r.diffuse);
        EXPECT_EQ(l.specular, ColourValue{});
        EXPECT_EQ(l.ambient, ColourValue{});
        EXPECT_EQ(l.position, r.position);
        EXPECT_EQ(l.direction, r.direction);
        EXPECT_EQ(l.range, r.range);
        EXPECT_EQ(l.falloff, 0.0f);
        EXPECT_EQ(l.attenuation0, 0.0f);
        EXPECT_EQ(l.attenuation1, r.attenuation1);
        EXPECT_EQ(l.attenuation2, 0.0f);
        EXPECT_EQ(l.theta, r.theta);
        EXPECT_EQ(l.phi, r.phi);
        // The caller's array holds what the device was given.
        EXPECT_EQ(lights[i].position, l.position);
        EXPECT_EQ(lights[i].diffuse, l.diffuse);
    }
}

}  // namespace
}  // namespace bw
