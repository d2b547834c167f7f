#pragma once
// The device's fixed set-up at start-up and the transforms the scene shares.
#include <array>
#include <cstdint>

#include "core/device.h"
#include "core/math3d.h"
#include "settings/game_settings.h"

namespace bw {

// World, view and projection as last handed to the device. Whoever rewrites one also hands it
// to the device.
struct Transforms {
    Matrix WorldMatrix = MatrixIdentity();
    Matrix ViewMatrix = MatrixIdentity();
    Matrix ProjectionMatrix = MatrixIdentity();
};

// The scene's perspective: vertical field of view pi / 4, near 1, far 500, and the aspect of
// the back buffer (ResWidth / ResHeight; 4:3 when either is 0).
Matrix ScenePerspective(const GameSettings& settings);

// Render states, texture filters and the three transforms that the device starts with.
void ApplyInitialDeviceState(Device& device, const GameSettings& settings, Transforms& transforms);

// The default material and the five lights; always true.
bool SetupLights(Device& device, std::array<LightRecord, 5>& lights);
// The lights the scene is lit by: the spot above (2) and the white point light (4); the rest
// stay off. The device keeps them switched so from then on.
void SwitchOnSceneLights(Device& device);

}  // namespace bw
