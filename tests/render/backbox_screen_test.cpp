// The backbox screen's text on a recording device: the same size on the panel on every
// monitor, rasterised at the size the monitor shows it (one texel to a pixel), inside the
// panel; the fonts made again only for another scale.
#include "render/backbox_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game_files.h"
#include "render/backbox_layout.h"
#include "standins/recording_device.h"

namespace bw {
namespace {

using test::kFiles;

using Call = RecordingDevice::Call;

struct Extent {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// The glyph quads drawn with texture `font`, each as its four corners (the panel's shapes
// draw with the body font's solid texel: one texel, no width in the picture).
std::vector<std::vector<ScreenVertex>> GlyphQuads(const RecordingDevice& device,
                                                  TextureHandle font) {
    std::vector<std::vector<ScreenVertex>> quads;
    std::uint32_t bound = 0;
    for (const auto& r : device.log) {
        if (r.call == Call::SetTexture && r.stage == 0) bound = r.a;
        if (r.call != Call::DrawScreenStrip || bound != font.id) continue;
        for (std::size_t i = 0; i + 3 < r.vertices.size(); i += 6)
            if (r.vertices[i + 1].tu != r.vertices[i].tu)
                quads.emplace_back(r.vertices.begin() + static_cast<std::ptrdiff_t>(i),
                                   r.vertices.begin() + static_cast<std::ptrdiff_t>(i + 4));
    }
    return quads;
}

GameState RoundState() {
    GameState state;
    state.match.RoundsLeft = 9;
    state.P1DrawSeconds = 0.368;
    return state;
}

struct Monitor {
    int width, height, rotation;
};

TEST(BackboxText, KeepsItsSizeOnThePanelAndOneTexelToAPixelOnEveryMonitor) {
    // The body font's text (rounds left, players) in design units at the reference monitor.
    Extent reference;
    const Monitor monitors[] = {{1280, 400, 0}, {800, 300, 0},  {1920, 360, 0},
                                {2560, 800, 0}, {300, 800, 90}, {1024, 768, 0}};
    for (const Monitor& m : monitors) {
        SCOPED_TRACE(std::to_string(m.width) + "x" + std::to_string(m.height) + " turned " +
                     std::to_string(m.rotation));
        RecordingDevice device;
        BackboxFonts fonts;
        const OverlayFonts* made = fonts.For(device, kFiles, m.width, m.height, m.rotation);
        ASSERT_NE(made, nullptr);
        if (!made->HasText()) GTEST_SKIP() << "no font files";
        // The white picture, then the title, body and prompt atlases.
        ASSERT_EQ(device.createdTextures.size(), 4u);
        const TextureHandle body{3};
        const int atlasWidth = device.createdTextures[2].width;

        const BackboxLayout layout = LayOutBackbox(m.width, m.height, m.rotation);
        SceneAssets assets;
        DrawBackbox(device, assets, RoundState(),
                    {.width = m.width, .height = m.height, .rotation = m.rotation, .fonts = made});
        const auto quads = GlyphQuads(device, body);
        ASSERT_GE(quads.size(), 20u);  // "ROUNDS LEFT 9", "PLAYER 1", "PLAYER 2"

        const PanelRect panel = layout.PanelOnWindow();
        const bool sideways = m.rotation == 90 || m.rotation == 270;
        Extent design;
        for (const auto& q : quads) {
            for (const ScreenVertex& v : q) {
                EXPECT_GE(v.x, panel.x0 - 0.01f);
                EXPECT_LE(v.x, panel.x1 + 0.01f);
                EXPECT_GE(v.y, panel.y0 - 0.01f);
                EXPECT_LE(v.y, panel.y1 + 0.01f);
            }
            // A glyph covers as many pixels along the text as its picture has texels.
            const float pixels = sideways ? q[1].y - q[0].y : q[1].x - q[0].x;
            EXPECT_NEAR(pixels, (q[1].tu - q[0].tu) * static_cast<float>(atlasWidth), 0.01f);
            if (!sideways)
                for (const ScreenVertex& v : q)
                    design.Add((v.x - layout.originX) / layout.scale,
                               (v.y - layout.originY) / layout.scale);
        }
        if (sideways || layout.design != BackboxDesign::Wide) continue;
        if (reference.x1 < reference.x0) {
            reference = design;
            continue;
        }
        // Glyphs rasterised at another size differ by a pixel or two of their own, and
        // their advances by a unit or so over a line; nothing more.
        const float pixel = 3 + 2 / layout.scale;
        EXPECT_NEAR(design.x0, reference.x0, pixel);
        EXPECT_NEAR(design.x1, reference.x1, pixel);
        EXPECT_NEAR(design.y0, reference.y0, pixel);
        EXPECT_NEAR(design.y1, reference.y1, pixel);
    }
}

TEST(BackboxText, FontsAreMadeAgainOnlyForAnotherScale) {
    RecordingDevice device;
    BackboxFonts fonts;
    EXPECT_EQ(fonts.For(device, kFiles, 0, 400, 0), nullptr);
    const OverlayFonts* first = fonts.For(device, kFiles, 1280, 400, 0);
    ASSERT_NE(first, nullptr);
    const std::size_t made = device.createdTextures.size();
    EXPECT_EQ(fonts.For(device, kFiles, 1280, 400, 0), first);
    EXPECT_EQ(fonts.For(device, kFiles, 1280, 400, 180), first);  // turned over: the same size
    EXPECT_EQ(device.createdTextures.size(), made);
    ASSERT_NE(fonts.For(device, kFiles, 2560, 800, 0), nullptr);
    EXPECT_EQ(device.createdTextures.size(), 2 * made);
}

}  // namespace
}  // namespace bw
