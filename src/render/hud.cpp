/*
 * Switches the device between the flat overlay state and the lit scene state and draws the
 * overlays between them. RenderHud enters overlay mode and texture-alpha blending, then draws in
 * order the split-mode player labels, either the menu panel or the attract logos, records panel
 * and blinking prompt, the draw-time readout, the bell frame and the caption, each covering what
 * came before. It ends in EnterSceneMode, which rebuilds view and projection from LiveCamera and
 * keeps them in transforms, so the next frame's scene draw starts from that state.
 */
#include "render/hud.h"

#include "render/attract_prompt.h"
#include "render/bell_flash.h"
#include "render/menu_panel.h"
#include "render/readout.h"

namespace bw {
namespace {

void DrawOverlay(Device& device, TextureHandle texture, const ScreenQuad& quad) {
    device.SetTexture(0, texture);
    // Two triangles in a strip cover the quad.
    device.DrawScreenStrip(2, quad.data());
}

}  // namespace

void EnterOverlayMode(Device& device, const GameSettings& settings) {
    const Matrix identity = MatrixIdentity();
    device.SetTransform(TransformState::World, identity);
    device.SetTransform(TransformState::View, identity);
    // An orthographic projection the size of the screen, depth 0 to 1.
    device.SetTransform(TransformState::Projection,
                        MatrixOrthoLH(settings.ResWidth, settings.ResHeight, 0, 1));
    device.SetRenderState(RenderState::ZEnable, 0);
    device.SetRenderState(RenderState::Lighting, 0);
    device.SetVertexFormat(dev::kFvfScreenVertex);
}

void EnterSceneMode(Device& device, const GameState& state, const GameSettings& settings,
                    Transforms& transforms) {
    // 0x96 is 150 in each colour channel.
    device.SetRenderState(RenderState::Ambient, 0x00969696);
    device.SetRenderState(RenderState::ZEnable, 1);
    device.SetRenderState(RenderState::Lighting, 1);
    transforms.WorldMatrix = MatrixIdentity();
    device.SetTransform(TransformState::World, transforms.WorldMatrix);
    transforms.ViewMatrix = ViewOf(state.LiveCamera);
    device.SetTransform(TransformState::View, transforms.ViewMatrix);
    transforms.ProjectionMatrix = ScenePerspective(settings);
    device.SetTransform(TransformState::Projection, transforms.ProjectionMatrix);
}

void SetBlend(Device& device, Blend blend) {
    // Every call first resets to texture alpha alone over stage 0 with source-alpha blending; only
    // TextureTimesDiffuseAlpha then switches to modulate, so a texture alpha of 1 with diffuse
    // alpha 0.5 covers half.
    device.SetTextureStageState(0, TextureStageState::AlphaOp, dev::kTopSelectArg1);
    device.SetTextureStageState(0, TextureStageState::AlphaArg1, dev::kTaTexture);
    device.SetTextureStageState(0, TextureStageState::AlphaArg2, dev::kTaDiffuse);
    // Texture 1 unbound and stage 1 disabled, so stage 0 alone decides the colour.
    device.SetTexture(1, kNoTexture);
    device.SetVertexFormat(dev::kFvfScreenVertex);
    device.SetTextureStageState(1, TextureStageState::AlphaOp, dev::kTopDisable);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SrcBlend, dev::kBlendSrcAlpha);
    device.SetRenderState(RenderState::DestBlend, dev::kBlendInvSrcAlpha);
    if (blend == Blend::TextureTimesDiffuseAlpha) {
        device.SetTextureStageState(0, TextureStageState::AlphaOp, dev::kTopModulate);
    }
}

void RenderHud(Device& device, const SceneAssets& assets, const GameState& state,
               const GameSettings& settings, Transforms& transforms, const RecordsFrame* records,
               const Caption* caption) {
    EnterOverlayMode(device, settings);
    SetBlend(device, Blend::TextureAlpha);
    // Player labels show only in split mode and while the dial is hidden.
    if (state.SplitMode && !state.match.DialShown) {
        DrawOverlay(device, assets.P1ScreenTexture, assets.P1ScreenVisible);
        DrawOverlay(device, assets.P2ScreenTexture, assets.P2ScreenVisible);
    }
    // A menu needs both the menu and the overlay; it then replaces the attract drawings and
    // suppresses the caption.
    const bool menu = records != nullptr && records->menu != nullptr && records->overlay != nullptr;
    if (menu) {
        DrawMenuPanel(device, records->overlay->Fonts(), *records->menu);
    } else if (state.AttractMode) {
        // Without records the logos always show in attract mode; with records, only when its view
        // asks for them.
        if (records == nullptr || records->view.logos) {
            DrawOverlay(device, assets.Logo1Texture, assets.Logo1Visible);
            DrawOverlay(device, assets.Logo2Texture, assets.Logo2Visible);
        }
        if (records != nullptr && records->overlay != nullptr)
            records->overlay->Draw(device, records->view);
        if (state.BlinkOn) {
            // With no records overlay the prompt gets null fonts.
            const OverlayFonts* fonts = records != nullptr && records->overlay != nullptr
                                            ? &records->overlay->Fonts()
                                            : nullptr;
            DrawAttractPrompt(
                device, assets,
                AttractPromptFor(state.match.Credits, state.match.Coins, state.coinRules), fonts);
        }
    }
    // The readout is drawn in every mode.
    RenderDrawTimeReadout(device, assets, state, settings);
    if (state.BellFlash)
        DrawBellFrame(device, static_cast<float>(settings.ResWidth),
                      static_cast<float>(settings.ResHeight));
    if (caption != nullptr && !menu && records != nullptr && records->overlay != nullptr)
        DrawCaption(device, records->overlay->Fonts(), *caption, state.match.DialShown);
    // Must come last: it restores the state the next frame's scene drawing expects.
    EnterSceneMode(device, state, settings, transforms);
}

}  // namespace bw
