#include "render/attract_prompt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace bw {
namespace {

void DrawPicture(Device& device, TextureHandle texture, const ScreenQuad& quad) {
    device.SetTexture(0, texture);
    device.DrawScreenStrip(2, quad.data());
}

}  // namespace

void DrawAttractPrompt(Device& device, const SceneAssets& assets, const AttractPrompt& prompt,
                       const OverlayFonts* fonts) {
    if (prompt.pressStart) {
        DrawPicture(device, assets.PressStartTexture, assets.PressStartVisible);
        return;
    }
    const bool oneCoin = prompt.coinsNeeded == 1 && !prompt.someInserted;
    if (oneCoin || fonts == nullptr || !fonts->HasText()) {
        DrawPicture(device, assets.CoinTexture, assets.CoinVisible);
        return;
    }
    const std::string words = AttractPromptText(prompt);
    // As the pictures are drawn: light letters in a dark brown outline over a shadow, on the
    // "INSERT COIN" picture's line (its band runs from 0.85 to 0.9 of the height).
    constexpr std::uint32_t kFill = 0xFFFFEBA0, kOutline = 0xFF3C1908, kShadow = 0xDC0A0400;
    const float w = fonts->Width(), h = fonts->Height();
    TextBatch text = fonts->Prompt();
    const float x = std::round(w / 2), baseline = std::round(h * 0.895f);
    const float shadow = std::max(1.0f, std::round(h / 240)),
                edge = std::max(1.0f, std::round(h / 380));
    text.Text(x + shadow, baseline + shadow, words, kShadow, 0);
    for (const float dy : {-edge, 0.0f, edge})
        for (const float dx : {-edge, 0.0f, edge})
            if (dx != 0 || dy != 0) text.Text(x + dx, baseline + dy, words, kOutline, 0);
    text.Text(x, baseline, words, kFill, 0);
    text.Flush(device);
}

}  // namespace bw
