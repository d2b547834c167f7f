// The records' panels on a recording device: text rasterised for the display's own size and
// laid on whole pixels, everything inside the panel (the prompt's band stays free), and panels
// without text when the font is missing.
#include "render/records_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string_view>

#include "game_files.h"
#include "records/records_desk.h"
#include "standins/recording_device.h"

namespace bw {
namespace {

using test::kFiles;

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
        const auto why = overlay.Create(device, kFiles, size.w, size.h);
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
    if (const auto why = fonts.Create(device, kFiles, 640, 480)) GTEST_SKIP() << *why;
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

// Quads drawn on each texture (2 the title font, 3 the body font and the shapes).
std::map<std::uint32_t, std::size_t> QuadsByTexture(const RecordingDevice& device) {
    std::map<std::uint32_t, std::size_t> quads;
    std::uint32_t texture = 0;
    for (const auto& r : device.log) {
        if (r.call == Call::SetTexture && r.stage == 0) texture = r.a;
        if (r.call == Call::DrawScreenStrip) quads[texture] += (r.vertices.size() + 2) / 6;
    }
    return quads;
}

// A draw timed from the visual bell's flash is marked: in the table by "LIGHT CUE" after its
// date, in the summary by a frame round its bar and, once per player, the key to that frame
// ("LIGHT CUE" beside a framed swatch).
TEST(RecordsOverlay, LightCueDrawsAreMarked) {
    const auto desk = [](bool someLight) {
        RecordsDesk d({}, {}, [](const std::string&) {});
        for (int round = 1; round <= 10; ++round) {
            DrawResult draw{round, 1, 100.0 + 37 * round, 80, DrawRank::Medium};
            if (someLight && round <= 3) draw.cue = DrawCue::Light;
            d.OnDraw(draw, "t");
        }
        d.OnGameOver(0, 1, "2025-01-02");
        return d;
    };
    const auto draw = [](RecordsDesk& d, RecordsPanel panel) {
        RecordingDevice device;
        RecordsOverlay overlay;
        if (overlay.Create(device, kFiles, 640, 480)) return std::map<std::uint32_t, std::size_t>{};
        RecordsView view = d.View(0);
        view.panel = panel;
        device.log.clear();
        overlay.Draw(device, view);
        return QuadsByTexture(device);
    };
    RecordsDesk plain = desk(false), light = desk(true);
    const auto summaryPlain = draw(plain, RecordsPanel::Summary);
    if (summaryPlain.empty()) GTEST_SKIP() << "no fonts";
    const auto summaryLight = draw(light, RecordsPanel::Summary);
    // Shapes are drawn on the body font's solid texels, in the same picture as its letters.
    EXPECT_EQ(summaryLight.at(3), summaryPlain.at(3) + 3 * 4 + 4 + 8)
        << "three framed bars, and a framed swatch with LIGHT CUE";
    EXPECT_EQ(summaryLight.at(2), summaryPlain.at(2)) << "the titles as they were";

    for (RecordsDesk* d : {&plain, &light}) {
        d->OnCoinOrStart(1);
        d->Tick(1 + kInitialsTimeoutMs, true);  // initials time out as "AAA"
    }
    int lightEntries = 0;
    for (const auto& e : light.Table().Entries()) lightEntries += e.light ? 1 : 0;
    EXPECT_EQ(lightEntries, 3);
    const auto tablePlain = draw(plain, RecordsPanel::Table);
    const auto tableLight = draw(light, RecordsPanel::Table);
    EXPECT_EQ(tableLight.at(3), tablePlain.at(3) + 3 * 8) << "LIGHT CUE on three rows";
}

// A long batch (a full table with its marks is some 300 letters) goes out in strips the
// device takes whole, each of whole quads, none lost or joined to the next run.
TEST(TextBatch, ALongBatchGoesOutInStripsOfWholeQuads) {
    for (const std::size_t quads : {1u, 199u, 200u, 201u, 650u}) {
        RecordingDevice device;
        TextBatch batch(nullptr, TextureHandle{7});
        for (std::size_t i = 0; i < quads; ++i) {
            const float x = static_cast<float>(i % 100) * 6, y = static_cast<float>(i / 100) * 6;
            batch.Rect(x, y, x + 4, y + 4, 0xFF000000u | static_cast<std::uint32_t>(i));
        }
        batch.Flush(device);
        std::size_t drawn = 0;
        for (const auto& r : device.CallsOf(Call::DrawScreenStrip)) {
            ASSERT_LE(r.vertices.size(), 1'600u) << quads;
            ASSERT_EQ((r.vertices.size() + 2) % 6, 0u) << quads;
            EXPECT_EQ(r.a + 2, r.vertices.size());
            // Each run starts at a quad's first corner, in the order the quads were made.
            EXPECT_EQ(r.vertices.front().colour & 0xFFFFFFu, drawn) << quads;
            drawn += (r.vertices.size() + 2) / 6;
        }
        EXPECT_EQ(drawn, quads);
    }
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
            if (const auto why = overlay.Create(device, kFiles, w, h)) GTEST_SKIP() << *why;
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
    const auto why = overlay.Create(device, kFiles, 640, 480, "/nonexistent/fonts");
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
