#include "scene/graphics_device.h"

namespace bw {

Matrix ScenePerspective(const GameSettings& settings) {
    // The aspect follows the back buffer; a fixed 0.75 would stretch the picture on any screen
    // that is not 3:4 tall.
    float aspect = 4.0f / 3.0f;
    if (settings.ResWidth > 0 && settings.ResHeight > 0)
        aspect = settings.ResWidth / settings.ResHeight;
    return MatrixPerspectiveFovLH(kPi / 4.0f, aspect, 1.0f, 500.0f);
}

void ApplyInitialDeviceState(Device& device, const GameSettings& settings, Transforms& transforms) {
    device.SetRenderState(RenderState::Lighting, 1);
    device.SetRenderState(RenderState::ZEnable, 1);
    device.SetRenderState(RenderState::Ambient, 0x00969696);
    device.SetTextureStageState(0, TextureStageState::MagFilter, dev::kFilterLinear);
    device.SetTextureStageState(0, TextureStageState::MinFilter, dev::kFilterLinear);

    transforms.WorldMatrix = MatrixIdentity();
    device.SetTransform(TransformState::World, transforms.WorldMatrix);

    // Replaced by the attract camera before the first frame.
    transforms.ViewMatrix = MatrixLookAtLH({0, 50, 90}, {0, 0, 0}, {0, 1, 0});
    device.SetTransform(TransformState::View, transforms.ViewMatrix);

    transforms.ProjectionMatrix = ScenePerspective(settings);
    device.SetTransform(TransformState::Projection, transforms.ProjectionMatrix);
}

}  // namespace bw
