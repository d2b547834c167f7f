#pragma once
// 3D math with the conventions the scene is built on: row vectors (a point is the row vector
// times the matrix, so A * B applies A first), left-handed coordinates, angles in degrees
// converted as (3.1415927 / 180) x degrees in single precision.
#include <array>

namespace bw {

struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

inline Vector3 MakeVector(float x, float y, float z) {
    return {x, y, z};
}

// A camera pose; the up direction is always (0, 1, 0).
struct CameraRecord {
    Vector3 eye;
    Vector3 target;
    friend bool operator==(const CameraRecord&, const CameraRecord&) = default;
};

struct Matrix {
    std::array<std::array<float, 4>, 4> m{};  // m[row][column]
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

constexpr float kPi = 3.1415927f;
inline float DegreesToRadians(float degrees) {
    return (kPi / 180.0f) * degrees;
}

Matrix MatrixIdentity();
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);  // a first, then b
Matrix MatrixScaling(float sx, float sy, float sz);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixRotationY(float radians);
Matrix MatrixRotationZ(float radians);
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up);
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar);

// Row vector (x, y, z, 1) times m; returns x, y, z, w.
std::array<float, 4> TransformPoint(const Vector3& p, const Matrix& m);

// The view transform of a camera record (up (0, 1, 0)).
inline Matrix ViewOf(const CameraRecord& camera) {
    return MatrixLookAtLH(camera.eye, camera.target, {0, 1, 0});
}

}  // namespace bw
