#include "render/frame.h"

#include "render/bell_flash.h"
#include "render/hud.h"

namespace bw {
namespace {

Matrix Rotated(float yDegrees) {
    return MatrixMultiply(MatrixIdentity(), MatrixRotationY(DegreesToRadians(yDegrees)));
}

void SetWorldMatrix(Device& device, Transforms& transforms, const Matrix& world) {
    transforms.WorldMatrix = world;
    device.SetTransform(TransformState::World, transforms.WorldMatrix);
}

void AdvanceSpin(GameState& state) {
    if (state.SplitMode || !state.AttractMode) {
        state.SpinAngle = 180;
        return;
    }
    state.SpinAngle = static_cast<float>(state.SpinAngle + state.Fps / 360.0);
    if (state.SpinAngle > 360) state.SpinAngle = 0;
}

}  // namespace

void Render(Device& device, const SceneAssets& assets, GameState& state,
            const GameSettings& settings, Transforms& transforms, const RecordsFrame* records,
            const Caption* caption) {
    device.Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
    device.BeginScene();
    AdvanceSpin(state);
    SetAlpha(device, kAlphaScene);

    // Needle: subset 0 once per material, N1 set once; the second needle turns the other way.
    // Drawn untextured, whatever the previous frame bound last.
    device.SetTexture(0, kNoTexture);
    const Matrix scale = MatrixScaling(0.2f, 0.2f, 0.2f);
    const Matrix n1 = MatrixMultiply(
        MatrixMultiply(
            MatrixMultiply(MatrixIdentity(), MatrixRotationZ(DegreesToRadians(-state.NeedleValue))),
            MatrixTranslation(0, 80, -40)),
        scale);
    SetWorldMatrix(device, transforms, n1);
    for (std::int32_t i = 0; i < assets.NeedleMaterialCount; ++i) {
        device.SetMaterial(assets.NeedleMaterials[i]);
        if (!state.AttractMode) device.DrawSubset(assets.NeedleMesh, 0);
        if (state.SplitMode) {
            const Matrix n2 = MatrixMultiply(
                MatrixMultiply(MatrixMultiply(Rotated(180),
                                              MatrixRotationZ(DegreesToRadians(state.NeedleValue))),
                               MatrixTranslation(0, 80, 164.6f)),
                scale);
            SetWorldMatrix(device, transforms, n2);
            if (!state.AttractMode) device.DrawSubset(assets.NeedleMesh, 0);
        }
    }

    // Cabinet, with the live displays and marquee while a game runs.
    const Matrix c1 = MatrixMultiply(Rotated(state.SpinAngle), scale);
    const Matrix c2 = MatrixMultiply(MatrixMultiply(Rotated(-2 * state.SpinAngle), scale),
                                     MatrixTranslation(0, 0, 25));
    const bool game = !state.AttractMode;
    for (std::int32_t i = 0; i < assets.CabinetMaterialCount; ++i) {
        const bool lit =
            i == assets.P1DisplaySubset || i == assets.P2DisplaySubset || i == assets.MarqueeSubset;
        device.SetMaterial(lit && state.BellFlash ? BellFlashMaterial(assets.CabinetMaterials[i])
                                                  : assets.CabinetMaterials[i]);
        TextureHandle texture = assets.CabinetTextures[i];
        if (i == assets.P1DisplaySubset && game) {
            texture = assets.DisplayTextures[state.match.P1DisplayImage];
        } else if (i == assets.P2DisplaySubset && game) {
            texture = assets.DisplayTextures[state.match.P2DisplayImage];
        } else if (i == assets.MarqueeSubset && game) {
            texture = assets.MarqueeTextures[state.match.MarqueeImage];
        }
        device.SetTexture(0, texture);
        device.SetRenderState(RenderState::Lighting, 1);
        SetWorldMatrix(device, transforms, c1);
        device.DrawSubset(assets.CabinetMesh, i);
        if (state.SplitMode) {
            SetWorldMatrix(device, transforms, c2);
            device.DrawSubset(assets.CabinetMesh, i);
        }
    }

    // Floor, once.
    for (std::int32_t i = 0; i < assets.FloorMaterialCount; ++i) {
        device.SetMaterial(assets.FloorMaterials[i]);
        device.SetTexture(0, assets.FloorTextures[i]);
        device.SetRenderState(RenderState::Lighting, 1);
        SetWorldMatrix(device, transforms, c1);
        device.DrawSubset(assets.FloorMesh, i);
    }

    RenderHud(device, assets, state, settings, transforms, records, caption);
    device.EndScene();
    device.Present();
}

}  // namespace bw
