/*
 * Matrix helpers for row vectors in left-handed space: a point is multiplied on the left, so
 * translation sits in row 3 and MatrixMultiply(a, b) applies a first. The look-at and projection
 * matrices map view depth to 0..1 and take w from view z.
 */
#include "core/math3d.h"

#include <cmath>

namespace bw {
namespace {
Vector3 Sub(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 Normalize(const Vector3& v) {
    const float length = std::sqrt(Dot(v, v));
    // A zero vector is returned unchanged rather than divided by zero.
    if (length == 0.0f) return v;
    return {v.x / length, v.y / length, v.z / length};
}
}  // namespace

Matrix MatrixIdentity() {
    // Scaling by one with m[3][3] = 1 is the identity.
    return MatrixScaling(1, 1, 1);
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            // Row i of a times column j of b: with p * a * b, a acts on the point first.
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

Matrix MatrixScaling(float sx, float sy, float sz) {
    // Matrix starts all zero, so only the diagonal needs setting.
    Matrix r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    r.m[3][3] = 1;
    return r;
}

Matrix MatrixTranslation(float x, float y, float z) {
    Matrix r = MatrixIdentity();
    // The bottom row holds the offset because a point is the row (x, y, z, 1).
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix MatrixRotationY(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    Matrix r = MatrixIdentity();
    r.m[0][0] = c;
    // At 90 degrees c = 0 and s = 1, so row 0 becomes (0, 0, -1): the x axis turns onto -z.
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

Matrix MatrixRotationZ(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    Matrix r = MatrixIdentity();
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up) {
    // The camera's z axis points at the target; y = z x x is already unit length because z and x
    // are unit and at right angles.
    const Vector3 z = Normalize(Sub(target, eye));
    const Vector3 x = Normalize(Cross(up, z));
    const Vector3 y = Cross(z, x);
    Matrix r;
    r.m[0] = {x.x, y.x, z.x, 0};
    r.m[1] = {x.y, y.y, z.y, 0};
    r.m[2] = {x.z, y.z, z.z, 0};
    // The bottom row moves the eye to the origin: eye times this matrix gives (0, 0, 0).
    r.m[3] = {-Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1};
    return r;
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    Matrix r;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    // Depth is zFar(z - zNear)/(zFar - zNear) before the divide by w = z, so z = zNear gives 0 and
    // z = zFar gives 1.
    r.m[2][2] = zFar / (zFar - zNear);
    r.m[2][3] = 1;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    return r;
}

Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar) {
    Matrix r;
    r.m[0][0] = 2.0f / width;
    r.m[1][1] = 2.0f / height;
    r.m[2][2] = 1.0f / (zFar - zNear);
    // z = zNear gives zNear/(zFar - zNear) + zNear/(zNear - zFar) = 0; z = zFar gives 1.
    r.m[3][2] = zNear / (zNear - zFar);
    r.m[3][3] = 1;
    return r;
}

std::array<float, 4> TransformPoint(const Vector3& p, const Matrix& m) {
    const float v[4] = {p.x, p.y, p.z, 1};
    std::array<float, 4> r{};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r[j] += v[k] * m.m[k][j];
    return r;
}

}  // namespace bw
