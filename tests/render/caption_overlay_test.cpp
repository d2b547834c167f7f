// The caption's panel on a recording device: at the foot of the screen (above the draw-time
// readout while that shows), the text wrapped inside the screen on whole pixels at 640 x 480
// and 1920 x 1080, the rank's word in its zone's colour, nothing without fonts.
#include "render/caption_overlay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game_files.h"
#include "standins/recording_device.h"

namespace bw {
namespace {

using test::kFiles;

using Call = RecordingDevice::Call;

struct Drawn {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // everything drawn
    int wordGlyphs = 0, textGlyphs = 0;
    std::vector<float> baselines;  // the text's distinct glyph bottoms, roughly its lines
};

Drawn DrawnBy(const RecordingDevice& device, std::uint32_t wordColour) {
    Drawn d;
    for (const auto& r : device.log) {
        if (r.call != Call::DrawScreenStrip) continue;
        for (std::size_t q = 0; q + 3 < r.vertices.size(); q += 6) {
            const ScreenVertex& a = r.vertices[q];
            const ScreenVertex& b = r.vertices[q + 3];
            d.x0 = std::min(d.x0, a.x);
            d.y0 = std::min(d.y0, a.y);
            d.x1 = std::max(d.x1, b.x);
            d.y1 = std::max(d.y1, b.y);
            EXPECT_EQ(a.x, std::round(a.x));
            EXPECT_EQ(a.y, std::round(a.y));
            d.wordGlyphs += a.colour == wordColour;
            d.textGlyphs += a.colour == records_colour::kCream;
        }
    }
    return d;
}

TEST(CaptionOverlay, ALongCallWrapsInsideTheScreenAtItsFoot) {
    const Caption intro{std::nullopt,
                        "Welcome to Brasswood! Step right up, partner, and show us your draw."};
    const Caption rank{DrawRank::Fast, "Lightning on the draw."};
    for (const auto& [w, h] : {std::pair{640.0f, 480.0f}, std::pair{1920.0f, 1080.0f}}) {
        SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
        RecordingDevice device;
        OverlayFonts fonts;
        if (const auto why = fonts.Create(device, kFiles, w, h)) GTEST_SKIP() << *why;
        const TextBatch body = fonts.Body();
        for (const bool aboveReadout : {false, true}) {
            for (const Caption* caption : {&intro, &rank}) {
                device.log.clear();
                DrawCaption(device, fonts, *caption, aboveReadout);
                const Drawn d = DrawnBy(device, records_colour::kFast);
                EXPECT_GE(d.x0, 0);
                EXPECT_LE(d.x1, w);
                EXPECT_EQ(d.y1, std::round(h * (aboveReadout ? 0.865f : 0.985f)));
                // The records' panels end at 0.79 of the height.
                if (!aboveReadout) {
                    EXPECT_GT(d.y0, h * 0.79f);
                }
                EXPECT_EQ(d.wordGlyphs, caption->rank ? 4 : 0);  // "FAST"
                std::size_t letters = 0;
                for (char c : caption->text) letters += c != ' ';
                EXPECT_EQ(d.textGlyphs, static_cast<int>(letters));
            }
        }
        // At 640 x 480 the welcome takes two lines, each inside the panel's width.
        const auto lines = WrapText(body, intro.text, std::round(w * 0.94f) - 18 * h / 480);
        EXPECT_EQ(lines.size(), w == 640 ? 2u : 1u);
        for (const auto& line : lines) EXPECT_LE(body.Width(line), w * 0.94f);
    }
}

TEST(CaptionOverlay, WrapKeepsWordsWholeAndALongWordAlone) {
    RecordingDevice device;
    OverlayFonts fonts;
    if (const auto why = fonts.Create(device, kFiles, 640, 480)) GTEST_SKIP() << *why;
    const TextBatch body = fonts.Body();
    const float letter = body.Width("a");  // a fixed-width font
    const struct {
        const char* text;
        float width, indent;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 20, 0, {"one two three"}},
        {"one two three", 7, 0, {"one two", "three"}},
        {"one two three", 6, 0, {"one", "two", "three"}},
        {"one two three", 7, 4, {"one", "two", "three"}},
        {"one  two   ", 20, 18, {"", "one two"}},  // the rank's word leaves too little room
        {"unbreakable go", 5, 0, {"unbreakable", "go"}},
        {"go unbreakable", 5, 0, {"go", "unbreakable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrapText(body, c.text, c.width * letter, c.indent * letter), c.lines);
    }
}

TEST(CaptionOverlay, NothingIsDrawnWithoutFonts) {
    RecordingDevice device;
    OverlayFonts fonts;
    ASSERT_TRUE(fonts.Create(device, kFiles, 640, 480, "/nonexistent/fonts").has_value());
    device.log.clear();
    DrawCaption(device, fonts, Caption{DrawRank::Slow, "Too slow."}, false);
    for (const auto& r : device.log) EXPECT_NE(r.call, Call::DrawScreenStrip);
}

}  // namespace
}  // namespace bw
