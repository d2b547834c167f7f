/*
 * Computes, in double precision, the colour that the fixed-function light model gives one vertex,
 * so tests can compare it with what the GL device draws. LightVertex starts from the global
 * ambient colour. For each enabled light it adds that light's ambient, and its diffuse weighted by
 * the normal, both scaled by distance attenuation and the spot cone. It then combines the totals
 * with the material and clamps each channel to 0..1.
 */
#pragma once
// The fixed-function light model evaluated on the CPU, in double precision, for one vertex:
// what the GL device's shader must reproduce.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/device.h"

namespace bw::test {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb LightVertex(const Vector3& p, const Vector3& unitNormal, const MaterialRecord& m,
                       std::uint32_t ambientArgb, const std::array<LightRecord, 5>& lights,
                       const std::array<bool, 5>& on) {
    // Only the red, green and blue bytes are used and alpha is ignored; 0x00303030 gives 48/255,
    // about 0.188, on each channel.
    const double ga[3] = {((ambientArgb >> 16) & 0xFF) / 255.0, ((ambientArgb >> 8) & 0xFF) / 255.0,
                          (ambientArgb & 0xFF) / 255.0};
    double amb[3] = {ga[0], ga[1], ga[2]}, dif[3] = {0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        if (!on[i]) continue;
        const LightRecord& l = lights[i];
        double lx, ly, lz, factor = 1;
        if (l.type == LightType::Directional) {
            const double n =
                std::sqrt(l.direction.x * l.direction.x + l.direction.y * l.direction.y +
                          l.direction.z * l.direction.z);
            // A zero direction vector has no direction to light along, so the light adds nothing.
            if (n == 0) continue;
            lx = -l.direction.x / n;
            ly = -l.direction.y / n;
            lz = -l.direction.z / n;
        } else {
            const double dx = l.position.x - p.x, dy = l.position.y - p.y, dz = l.position.z - p.z;
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Beyond its range a point or spot light adds nothing at all, not even its ambient
            // term.
            if (d > l.range) continue;
            lx = dx / d;
            ly = dy / d;
            lz = dz / d;
            // With attenuation1 0.05 and the rest 0, a vertex 20 units away gets factor 1/(0.05 x
            // 20) = 1, and one at 40 gets 0.5.
            factor = 1.0 / (l.attenuation0 + l.attenuation1 * d + l.attenuation2 * d * d);
            const double n =
                std::sqrt(l.direction.x * l.direction.x + l.direction.y * l.direction.y +
                          l.direction.z * l.direction.z);
            // Light 2's reading: no direction or a cone of a full turn or more lights everything.
            if (l.type == LightType::Spot && n > 0 && l.phi < 2 * 3.14159265358979) {
                // The cosine of the angle between the light's direction and the ray from the light
                // to the vertex.
                const double rho =
                    -(lx * l.direction.x + ly * l.direction.y + lz * l.direction.z) / n;
                const double cosTheta = std::cos(l.theta / 2.0), cosPhi = std::cos(l.phi / 2.0);
                // Outside the outer cone (phi) no light reaches the vertex; between the cones the
                // pow term fades it; inside theta it stays at full strength.
                if (rho <= cosPhi) continue;
                if (rho <= cosTheta)
                    factor *= l.falloff == 0
                                  ? 1.0
                                  : std::pow((rho - cosPhi) / (cosTheta - cosPhi), l.falloff);
            }
        }
        // A light behind the surface gives no diffuse, but its ambient is still added below.
        const double nl = std::max(0.0, unitNormal.x * lx + unitNormal.y * ly + unitNormal.z * lz);
        amb[0] += factor * l.ambient.r;
        amb[1] += factor * l.ambient.g;
        amb[2] += factor * l.ambient.b;
        dif[0] += factor * l.diffuse.r * nl;
        dif[1] += factor * l.diffuse.g * nl;
        dif[2] += factor * l.diffuse.b * nl;
    }
    auto sat = [](double v) { return std::clamp(v, 0.0, 1.0); };
    // Colour = emissive + material ambient x summed ambient + material diffuse x summed diffuse,
    // each clamped so strong lights saturate at 1.
    return {sat(m.emissive.r + m.ambient.r * amb[0] + m.diffuse.r * dif[0]),
            sat(m.emissive.g + m.ambient.g * amb[1] + m.diffuse.g * dif[1]),
            sat(m.emissive.b + m.ambient.b * amb[2] + m.diffuse.b * dif[2])};
}

}  // namespace bw::test
