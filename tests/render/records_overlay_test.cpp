// The records' panels on a recording device: text rasterised for the display's own size and
// laid on whole pixels, everything inside the panel (the prompt's band stays free), and panels
// without text when the font is missing.
#include "render/records_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "records/records_desk.h"
#include "standins/recording_device.h"

namespace bw {
namespace {

using Call = RecordingDevice::Call;

RecordsDesk TableDesk() {
    RecordsDesk desk({}, {}, [](const std::string&) {});
    for (int round = 1; round <= 10; ++round)
        desk.OnDraw(DrawResult{round, 1, 100.0 + 37 * round, 80, DrawRank::Medium}, "t");
    desk.OnGameOver(0, 1, "2025-01-02");
    desk.OnCoinOrStart(1);
    desk.Tick(1 + kInitialsTimeoutMs, true);  // initials time out as "AAA"
    return desk;
}

std::vector<ScreenVertex> DrawnVertices(const RecordingDevice& device) {
    std::vector<ScreenVertex> out;
    for (const auto& r : device.log)
        if (r.call == Call::DrawScreenStrip)
            out.insert(out.end(), r.vertices.begin(), r.vertices.end());
    return out;
}

TEST(RecordsOverlay, TextIsRasterisedForTheDisplayAndStaysInThePanel) {
    const struct { float w, h; } sizes[] = {{640, 480}, {1920, 1080}};
    RecordsDesk desk = TableDesk();
    ASSERT_EQ(desk.Table().Entries().size(), 10u);
    RecordsView view = desk.View(0);
    view.panel = RecordsPanel::Table;
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(int(size.w)) + "x" + std::to_string(int(size.h)));
        RecordingDevice device;
        RecordsOverlay overlay;
        const auto why = overlay.Create(device, size.w, size.h);
        if (why) GTEST_SKIP() << *why;
        // A white picture, then the title, body and prompt atlases, rasterised at the
        // display's text sizes.
        ASSERT_EQ(device.createdTextures.size(), 4u);
        EXPECT_GE(device.createdTextures[1].height, 128);
        overlay.Draw(device, view);
        const auto vertices = DrawnVertices(device);
        ASSERT_GT(vertices.size(), 100u);
        for (const ScreenVertex& v : vertices) {
            EXPECT_GE(v.x, size.w * 0.06f - 0.5f);
            EXPECT_LE(v.x, size.w * 0.94f + 0.5f);
            EXPECT_GE(v.y, size.h * 0.03f - 0.5f);
            EXPECT_LE(v.y, size.h * 0.79f + 0.5f);
            // Whole pixels: each texel of a glyph lands on one pixel.
            EXPECT_EQ(v.x, std::round(v.x));
            EXPECT_EQ(v.y, std::round(v.y));
        }
    }
}

// The prompts' font holds what the prompts say (capitals, digits, the blank) and nothing else,
// so it is made quickly on a small picture; anything else draws nothing.
TEST(OverlayFonts, ThePromptFontHoldsOnlyWhatThePromptsSay) {
    RecordingDevice device;
    OverlayFonts fonts;
    if (const auto why = fonts.Create(device, 640, 480)) GTEST_SKIP() << *why;
    ASSERT_EQ(device.createdTextures.size(), 4u);
    EXPECT_LT(device.createdTextures[3].width, device.createdTextures[1].width);
    const auto quads = [&](std::string_view text) {
        TextBatch batch = fonts.Prompt();
        batch.Text(320, 430, text, 0xFFFFFFFF, 0);
        device.log.clear();
        batch.Flush(device);
        return device.log.empty() ? 0 : (device.log.back().vertices.size() + 2) / 6;
    };
    EXPECT_EQ(quads("INSERT 2 MORE COINS"), 16u);
    EXPECT_GT(fonts.Prompt().Width("INSERT 2 COINS"), fonts.Prompt().Width("INSERT COIN"));
    EXPECT_EQ(quads("insert coin?"), 0u);
}

TEST(RecordsOverlay, ABarsTimeIsShortEnoughForItsBar) {
    const struct {
        double ms;
        const char* text;
    } cases[] = {{0, "0"},       {183, "183"},   {999, "999"},    {1000, "1.0s"},
                 {1299, "1.2s"}, {2950, "2.9s"}, {12345, "12.3s"}};
    for (const auto& c : cases) EXPECT_EQ(BarTimeText(c.ms), c.text) << c.ms;
}

// Each bar of the summary has its time over it, inside its own slot (so neighbouring times
// never touch, even at 640 x 480 with the slowest three-figure times) and below the player's
// line; one player and two.
TEST(RecordsOverlay, EachBarHasItsTimeOverItInItsOwnSlot) {
    for (const int players : {1, 2}) {
        SCOPED_TRACE(std::to_string(players) + " players");
        RecordsDesk desk({}, {}, [](const std::string&) {});
        for (int round = 1; round <= 10; ++round)
            for (int player = 1; player <= players; ++player)
                desk.OnDraw(DrawResult{round, player, round % 2 ? 999.0 : 120.0 + 50 * round, 5,
                                       round % 2 ? DrawRank::Slow : DrawRank::Medium},
                            "t");
        desk.OnGameOver(0, players, "2025-01-02");
        const RecordsView view = desk.View(0);
        ASSERT_EQ(view.panel, RecordsPanel::Summary);
        for (const auto& size : {std::pair{640.0f, 480.0f}, std::pair{1280.0f, 1024.0f}}) {
            const auto [w, h] = size;
            SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
            RecordingDevice device;
            RecordsOverlay overlay;
            if (const auto why = overlay.Create(device, w, h)) GTEST_SKIP() << *why;
            overlay.Draw(device, view);
            // The bars' slots, as the panel lays them out.
            const float px0 = w * 0.06f, pw = w * 0.88f;
            const float cx0 = px0 + pw * 0.04f, slot = pw * 0.62f / 10;
            // The bars' times are the cream text left of the figures.
            std::vector<std::pair<float, float>> extent(10, {1e9f, -1e9f});
            int glyphs = 0;
            float highest = h;
            for (const auto& r : device.log) {
                if (r.call != Call::DrawScreenStrip) continue;
                for (std::size_t q = 0; q + 3 < r.vertices.size(); q += 6) {
                    const ScreenVertex& a = r.vertices[q];
                    const ScreenVertex& d = r.vertices[q + 3];
                    if (a.colour != records_colour::kCream || a.x >= px0 + pw * 0.66f) continue;
                    const int i = static_cast<int>((a.x - cx0) / slot);
                    ASSERT_GE(i, 0);
                    ASSERT_LT(i, 10);
                    extent[i] = {std::min(extent[i].first, a.x), std::max(extent[i].second, d.x)};
                    highest = std::min(highest, a.y);
                    ++glyphs;
                }
            }
            EXPECT_EQ(glyphs, players * (5 * 3 + 3 + 3 + 3 + 3 + 3));  // 999 and 170..620
            for (int i = 0; i < 10; ++i) {
                SCOPED_TRACE("round " + std::to_string(i + 1));
                EXPECT_GT(extent[i].first, cx0 + slot * static_cast<float>(i));
                EXPECT_LT(extent[i].second, cx0 + slot * static_cast<float>(i + 1));
            }
            // Below the "PLAYER 1" line (its baseline at 0.9 of a line into the section).
            EXPECT_GT(highest, h * 0.13f + h * 0.046f * 0.9f);
        }
    }
}

TEST(RecordsOverlay, AMissingFontLeavesThePanelsWithoutText) {
    RecordingDevice device;
    RecordsOverlay overlay;
    const auto why = overlay.Create(device, 640, 480, "/nonexistent/fonts");
    ASSERT_TRUE(why.has_value());
    EXPECT_NE(why->find("/nonexistent/fonts/DejaVuSans-Bold.ttf"), std::string::npos);
    EXPECT_NE(why->find("fonts-dejavu-core"), std::string::npos);
    EXPECT_FALSE(overlay.HasText());
    RecordsDesk desk = TableDesk();
    RecordsView view = desk.View(0);
    view.panel = RecordsPanel::Table;
    overlay.Draw(device, view);
    // One strip: the panel and its frames, on the plain white texture; no glyphs.
    int strips = 0;
    for (const auto& r : device.log) strips += r.call == Call::DrawScreenStrip;
    EXPECT_EQ(strips, 1);
    EXPECT_EQ(device.textures[0], TextureHandle{1});
}

}  // namespace
}  // namespace bw
