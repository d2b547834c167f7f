/*
 * Builds each frame from GameState. MatricesOf fixes where the needles and cabinets stand,
 * DrawScene draws needle, cabinet and floor, and RenderHud adds the overlays before Present. With
 * a StillScene, Render first projects the boxes of the moving subsets to screen rectangles. When
 * the still scene hands back rectangles to redraw, only those are cleared and drawn under a
 * scissor, each with a ScenePart that skips subsets whose boxes miss it; otherwise the whole frame
 * is drawn. The overlays then go through OverlayBounds, and their drawn area returns to
 * StillScene::End with the moving rectangles.
 */
#include "render/frame.h"

#include <optional>
#include <vector>

#include "render/bell_flash.h"
#include "render/hud.h"
#include "render/overlay_bounds.h"

namespace bw {
namespace {

Matrix Rotated(float yDegrees) {
    // Identity times the rotation: just a turn about Y by the given degrees.
    return MatrixMultiply(MatrixIdentity(), MatrixRotationY(DegreesToRadians(yDegrees)));
}

void SetWorldMatrix(Device& device, Transforms& transforms, const Matrix& world) {
    // Keeps transforms.WorldMatrix equal to what the device holds, since DrawScene reads it back
    // for the needle test.
    transforms.WorldMatrix = world;
    device.SetTransform(TransformState::World, transforms.WorldMatrix);
}

// Where the needles and cabinets stand this frame.
struct SceneMatrices {
    Matrix n1, n2, c1, c2;
};

SceneMatrices MatricesOf(const GameState& state) {
    const Matrix scale = MatrixScaling(0.2f, 0.2f, 0.2f);
    SceneMatrices m;
    // Needle one turns about Z by the needle value, is moved to (0, 80, -40) and is scaled by 0.2,
    // multiplied in that order.
    m.n1 = MatrixMultiply(
        MatrixMultiply(
            MatrixMultiply(MatrixIdentity(), MatrixRotationZ(DegreesToRadians(-state.NeedleValue))),
            MatrixTranslation(0, 80, -40)),
        scale);
    // The second needle turns the other way.
    m.n2 = MatrixMultiply(
        MatrixMultiply(
            MatrixMultiply(Rotated(180), MatrixRotationZ(DegreesToRadians(state.NeedleValue))),
            MatrixTranslation(0, 80, 164.6f)),
        scale);
    // Cabinet two turns twice as far the other way and is moved 25 along z after scaling:
    // SpinAngle 10 gives cabinet one 10 degrees and cabinet two -20.
    m.c1 = MatrixMultiply(Rotated(state.SpinAngle), scale);
    m.c2 = MatrixMultiply(MatrixMultiply(Rotated(-2 * state.SpinAngle), scale),
                          MatrixTranslation(0, 0, 25));
    return m;
}

// Drawing again only inside one part of the frame: what cannot reach it is left out.
struct ScenePart {
    PixelRect rect;
    Matrix viewProj;
    int width = 0, height = 0;

    bool Reaches(const std::vector<SubsetBox>& boxes, std::int32_t subset,
                 const Matrix& world) const {
        // A subset with no box, negative or past the list, counts as reaching, so it is always
        // drawn.
        if (subset < 0 || static_cast<std::size_t>(subset) >= boxes.size()) return true;
        return Reaches(boxes[static_cast<std::size_t>(subset)], world);
    }
    bool Reaches(const SubsetBox& box, const Matrix& world) const {
        // Projects the box with world times view-projection and tests overlap with strict
        // comparisons, so rectangles that only touch at an edge do not reach.
        const PixelRect r = ScreenRectOf(box, MatrixMultiply(world, viewProj), width, height);
        return r.x < rect.x + rect.width && rect.x < r.x + r.width && r.y < rect.y + rect.height &&
               rect.y < r.y + r.height;
    }
};

// Needle, cabinet (with the live displays and marquee while a game runs) and floor; with a
// part, only what can reach it.
void DrawScene(Device& device, const SceneAssets& assets, const GameState& state,
               Transforms& transforms, const SceneMatrices& m, const ScenePart* part = nullptr) {
    const auto reaches = [part](const std::vector<SubsetBox>& boxes, std::int32_t subset,
                                const Matrix& world) {
        return part == nullptr || part->Reaches(boxes, subset, world);
    };
    const auto needleReaches = [&](const Matrix& world) {
        return part == nullptr || part->Reaches(assets.NeedleBox, world);
    };
    SetBlend(device, Blend::TextureTimesDiffuseAlpha);

    // Needle: subset 0 once per material. Drawn untextured, whatever the previous frame bound
    // last.
    device.SetTexture(0, kNoTexture);
    SetWorldMatrix(device, transforms, m.n1);
    for (std::int32_t i = 0; i < assets.NeedleMaterialCount; ++i) {
        device.SetMaterial(assets.NeedleMaterials[i]);
        if (!state.AttractMode && needleReaches(transforms.WorldMatrix))
            device.DrawSubset(assets.NeedleMesh, 0);
        if (state.SplitMode) {
            SetWorldMatrix(device, transforms, m.n2);
            if (!state.AttractMode && needleReaches(m.n2)) device.DrawSubset(assets.NeedleMesh, 0);
        }
    }

    // While a game runs, the displays and the marquee show the match's pictures instead of the
    // cabinet's own textures.
    const bool game = !state.AttractMode;
    for (std::int32_t i = 0; i < assets.CabinetMaterialCount; ++i) {
        // These three subsets take the flash material while BellFlash holds.
        const bool lit =
            i == assets.P1DisplaySubset || i == assets.P2DisplaySubset || i == assets.MarqueeSubset;
        device.SetMaterial(lit && state.BellFlash ? BellFlashMaterial(assets.CabinetMaterials[i])
                                                  : assets.CabinetMaterials[i]);
        TextureHandle texture = assets.CabinetTextures[i];
        if (i == assets.P1DisplaySubset && game) {
            // The match's image numbers index the texture arrays directly, so they must stay
            // within them.
            texture = assets.DisplayTextures[state.match.P1DisplayImage];
        } else if (i == assets.P2DisplaySubset && game) {
            texture = assets.DisplayTextures[state.match.P2DisplayImage];
        } else if (i == assets.MarqueeSubset && game) {
            texture = assets.MarqueeTextures[state.match.MarqueeImage];
        }
        device.SetTexture(0, texture);
        device.SetRenderState(RenderState::Lighting, 1);
        SetWorldMatrix(device, transforms, m.c1);
        // Cabinet one and, in split mode, cabinet two are tested against the part each with its
        // own world.
        if (reaches(assets.CabinetBoxes, i, m.c1)) device.DrawSubset(assets.CabinetMesh, i);
        if (state.SplitMode) {
            SetWorldMatrix(device, transforms, m.c2);
            if (reaches(assets.CabinetBoxes, i, m.c2)) device.DrawSubset(assets.CabinetMesh, i);
        }
    }

    // Floor, once.
    for (std::int32_t i = 0; i < assets.FloorMaterialCount; ++i) {
        device.SetMaterial(assets.FloorMaterials[i]);
        device.SetTexture(0, assets.FloorTextures[i]);
        device.SetRenderState(RenderState::Lighting, 1);
        // The floor uses cabinet one's world, so it turns with that cabinet and is drawn once even
        // in split mode.
        SetWorldMatrix(device, transforms, m.c1);
        if (reaches(assets.FloorBoxes, i, m.c1)) device.DrawSubset(assets.FloorMesh, i);
    }
}

// The parts of the frame that the drawing of the needles, the score displays and the marquee
// can reach: what changes from frame to frame while the view stands still.
std::vector<PixelRect> MovingParts(const SceneAssets& assets, const GameState& state,
                                   const SceneMatrices& m, const StillView& view) {
    std::vector<PixelRect> rects;
    const Matrix viewProj = MatrixMultiply(view.view, view.projection);
    auto add = [&](const SubsetBox& box, const Matrix& world) {
        rects.push_back(
            ScreenRectOf(box, MatrixMultiply(world, viewProj), view.width, view.height));
    };
    for (const Matrix* world : {&m.c1, &m.c2}) {
        // Cabinet two's world is visited only in split mode.
        if (world == &m.c2 && !state.SplitMode) break;
        // Each cabinet pairs with its own needle; no needle box in attract mode, where no needle
        // is drawn.
        if (!state.AttractMode) add(assets.NeedleBox, world == &m.c1 ? m.n1 : m.n2);
        for (std::int16_t subset :
             {assets.P1DisplaySubset, assets.P2DisplaySubset, assets.MarqueeSubset}) {
            // A subset number outside CabinetBoxes adds no rectangle.
            if (subset >= 0 && static_cast<std::size_t>(subset) < assets.CabinetBoxes.size())
                add(assets.CabinetBoxes[subset], *world);
        }
    }
    return rects;
}

}  // namespace

void Render(Device& device, const SceneAssets& assets, const GameState& state,
            const GameSettings& settings, Transforms& transforms, const RecordsFrame* records,
            const Caption* caption, StillScene* still) {
    const SceneMatrices matrices = MatricesOf(state);
    // Without a still scene: clear, draw everything, overlays, present.
    if (still == nullptr) {
        device.Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
        device.BeginScene();
        DrawScene(device, assets, state, transforms, matrices);
        RenderHud(device, assets, state, settings, transforms, records, caption);
        device.EndScene();
        device.Present();
        return;
    }

    const StillView view{.view = ViewOf(state.LiveCamera),
                         .projection = ScenePerspective(settings),
                         .spinAngle = state.SpinAngle,
                         .split = state.SplitMode,
                         .attract = state.AttractMode,
                         .width = static_cast<int>(settings.ResWidth),
                         .height = static_cast<int>(settings.ResHeight)};
    // The view the frame is drawn from is the one it is known by.
    device.SetTransform(TransformState::View, view.view);
    // Moving parts and the redraw are both worked out from this projection.
    device.SetTransform(TransformState::Projection, view.projection);
    std::vector<PixelRect> moving = MovingParts(assets, state, matrices, view);
    // A value lists the only rectangles to redraw; none means the whole frame is drawn anew.
    if (const auto redraw = still->Begin(device, view, moving)) {
        device.BeginScene();
        const Matrix viewProj = MatrixMultiply(view.view, view.projection);
        for (const PixelRect& rect : *redraw) {
            // The scissor holds both the clear and the drawing to this rectangle.
            device.SetScissor(&rect);
            device.Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
            const ScenePart part{
                .rect = rect, .viewProj = viewProj, .width = view.width, .height = view.height};
            DrawScene(device, assets, state, transforms, matrices, &part);
        }
        // The scissor is removed so the overlays may draw anywhere.
        device.SetScissor(nullptr);
    } else {
        device.Clear(dev::kClearTarget | dev::kClearZBuffer, 0, 1.0f, 0);
        device.BeginScene();
        DrawScene(device, assets, state, transforms, matrices);
    }
    // RenderHud draws through OverlayBounds, whose Drawn() goes to End with the moving rectangles.
    OverlayBounds overlays(device, view.width, view.height);
    RenderHud(overlays, assets, state, settings, transforms, records, caption);
    still->End(view, std::move(moving), overlays.Drawn());
    device.EndScene();
    device.Present();
}

}  // namespace bw
