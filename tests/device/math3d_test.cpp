// The matrix functions against values worked out by hand.
#include "core/math3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bw {
namespace {

constexpr float kTol = 1e-5f;

void ExpectMatrixNear(const Matrix& actual, const std::array<std::array<float, 4>, 4>& expected,
                      float tol = kTol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected[r][c], tol) << "row " << r << " column " << c;
}

void ExpectPointNear(const std::array<float, 4>& p, float x, float y, float z, float w,
                     float tol = kTol) {
    EXPECT_NEAR(p[0], x, tol);
    EXPECT_NEAR(p[1], y, tol);
    EXPECT_NEAR(p[2], z, tol);
    EXPECT_NEAR(p[3], w, tol);
}

TEST(Math3d, LookAtFromTheAttractCamera) {
    // Eye (0, 20, 90), target the origin. Forward z = -(0, 20, 90) / sqrt(8500);
    // right x = up x z = (-1, 0, 0); up y = z x x = (0, 90, -20) / sqrt(8500).
    const float s = std::sqrt(8500.0f);  // 92.195442
    const float a = 90.0f / s, b = 20.0f / s;
    const Matrix view = MatrixLookAtLH({0, 20, 90}, {0, 0, 0}, {0, 1, 0});
    ExpectMatrixNear(view, {{{-1, 0, 0, 0}, {0, a, -b, 0}, {0, -b, -a, 0}, {0, 0, s, 1}}});
    // The eye lands on the origin, the target straight ahead at its distance.
    ExpectPointNear(TransformPoint({0, 20, 90}, view), 0, 0, 0, 1, 1e-4f);
    ExpectPointNear(TransformPoint({0, 0, 0}, view), 0, 0, s, 1, 1e-4f);
    // A point to the eye's right (world -x, as the camera looks towards -z) is at +x.
    EXPECT_GT(TransformPoint({-10, 0, 0}, view)[0], 0.0f);
    EXPECT_EQ(ViewOf({{0, 20, 90}, {0, 0, 0}}), view);
}

TEST(Math3d, PerspectiveOfTheScene) {
    // fov pi/4: yScale = 1 / tan(pi/8) = 2.4142136; aspect 4:3: xScale = 1.8106602;
    // near 1, far 500: z' = 500/499 z - 500/499, w = z.
    const Matrix p = MatrixPerspectiveFovLH(kPi / 4.0f, 4.0f / 3.0f, 1.0f, 500.0f);
    ExpectMatrixNear(p, {{{1.8106602f, 0, 0, 0},
                          {0, 2.4142136f, 0, 0},
                          {0, 0, 1.0020040f, 1},
                          {0, 0, -1.0020040f, 0}}});
    // Depth runs 0 at the near plane to 1 at the far plane.
    const auto nearPoint = TransformPoint({0, 0, 1}, p);
    const auto farPoint = TransformPoint({0, 0, 500}, p);
    EXPECT_NEAR(nearPoint[2] / nearPoint[3], 0.0f, 1e-6f);
    EXPECT_NEAR(farPoint[2] / farPoint[3], 1.0f, 1e-6f);
    // The top edge of the field of view at distance 10 is y = 10 tan(pi/8) = 4.1421356.
    const auto top = TransformPoint({0, 4.1421356f, 10}, p);
    EXPECT_NEAR(top[1] / top[3], 1.0f, 1e-5f);
}

TEST(Math3d, OrthographicOfTheOverlays) {
    const Matrix o = MatrixOrthoLH(640, 480, 0, 1);
    ExpectMatrixNear(
        o, {{{0.003125f, 0, 0, 0}, {0, 1.0f / 240.0f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    // Near 1, far 5: z' = (z - 1) / 4.
    const Matrix o2 = MatrixOrthoLH(2, 4, 1, 5);
    ExpectPointNear(TransformPoint({1, 2, 1}, o2), 1, 1, 0, 1);
    ExpectPointNear(TransformPoint({-1, -2, 5}, o2), -1, -1, 1, 1);
}

TEST(Math3d, TurnsAndScalingsComposeInProductOrder) {
    const Matrix quarterTurn = MatrixRotationY(DegreesToRadians(90));
    const Matrix stretchX = MatrixScaling(2, 1, 1);
    struct Case {
        const char* name;
        Matrix m;
        Vector3 in, out;
    };
    const Case cases[] = {
        // Two quarter turns about y are a half turn: x and z change sign, y stays.
        {"y +90 twice", MatrixMultiply(quarterTurn, quarterTurn), {1, 2, 3}, {-1, 2, -3}},
        {"y 180", MatrixRotationY(DegreesToRadians(180)), {1, 2, 3}, {-1, 2, -3}},
        // Stretching x after the turn finds the point already on z: it does not move.
        {"y +90, then x doubled", MatrixMultiply(quarterTurn, stretchX), {1, 0, 0}, {0, 0, -1}},
        // Stretching x first doubles the point, which the turn then carries to z.
        {"x doubled, then y +90", MatrixMultiply(stretchX, quarterTurn), {1, 0, 0}, {0, 0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPointNear(TransformPoint(c.in, c.m), c.out.x, c.out.y, c.out.z, 1);
    }
    // Four quarter turns come back to where they started.
    Matrix fullTurn = MatrixIdentity();
    for (int i = 0; i < 4; ++i) fullTurn = MatrixMultiply(fullTurn, quarterTurn);
    ExpectMatrixNear(fullTurn, MatrixIdentity().m);
}

TEST(Math3d, ProductsApplyTheLeftMatrixFirst) {
    // Translate then scale: (1, 0, 0) -> (11, 0, 0) -> (22, 0, 0).
    const Matrix ts = MatrixMultiply(MatrixTranslation(10, 0, 0), MatrixScaling(2, 2, 2));
    ExpectPointNear(TransformPoint({1, 0, 0}, ts), 22, 0, 0, 1);
    const Matrix st = MatrixMultiply(MatrixScaling(2, 2, 2), MatrixTranslation(10, 0, 0));
    ExpectPointNear(TransformPoint({1, 0, 0}, st), 12, 0, 0, 1);
    EXPECT_EQ(MatrixMultiply(MatrixIdentity(), ts), ts);
}

TEST(Math3d, RotationsTurnTheWayTheClassicDeviceDoes) {
    struct Case {
        const char* name;
        Matrix m;
        Vector3 in, out;
    };
    const Case cases[] = {
        // About y, +90 degrees: x goes to -z, z goes to +x.
        {"y +90, x axis", MatrixRotationY(DegreesToRadians(90)), {1, 0, 0}, {0, 0, -1}},
        {"y +90, z axis", MatrixRotationY(DegreesToRadians(90)), {0, 0, 1}, {1, 0, 0}},
        // About z, +90 degrees: x goes to +y.
        {"z +90, x axis", MatrixRotationZ(DegreesToRadians(90)), {1, 0, 0}, {0, 1, 0}},
        // The needle at 90: rotation z of -90, then translation (0, 80, -40), scaling 0.2.
        {"needle",
         MatrixMultiply(
             MatrixMultiply(MatrixRotationZ(DegreesToRadians(-90)), MatrixTranslation(0, 80, -40)),
             MatrixScaling(0.2f, 0.2f, 0.2f)),
         {1, 0, 0},
         {0, 15.8f, -8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPointNear(TransformPoint(c.in, c.m), c.out.x, c.out.y, c.out.z, 1);
    }
}

}  // namespace
}  // namespace bw
