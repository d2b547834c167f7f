// The backbox screen's layout on monitors of odd sizes and turned ones: the design nearer the
// monitor's shape, fitted whole, centred, never stretched, and turned with the monitor.
#include "render/backbox_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bw {
namespace {

constexpr BackboxPart kParts[] = {BackboxPart::Marquee, BackboxPart::Bulbs,  BackboxPart::P1Score,
                                  BackboxPart::P2Score, BackboxPart::Rounds, BackboxPart::LastDraw,
                                  BackboxPart::Logo,    BackboxPart::Table};

struct Monitor {
    int width, height, rotation;
    BackboxDesign design;
};

class BackboxOnMonitor : public testing::TestWithParam<Monitor> {};

TEST_P(BackboxOnMonitor, FitsWholeCentredAndUnstretched) {
    const Monitor m = GetParam();
    const BackboxLayout layout = LayOutBackbox(m.width, m.height, m.rotation);
    EXPECT_EQ(layout.design, m.design);
    ASSERT_GT(layout.scale, 0);
    const PanelRect panel = layout.PanelOnWindow();
    // Whole on the window, touching two opposite edges, centred between the other two.
    EXPECT_GE(panel.x0, -0.01f);
    EXPECT_GE(panel.y0, -0.01f);
    EXPECT_LE(panel.x1, static_cast<float>(m.width) + 0.01f);
    EXPECT_LE(panel.y1, static_cast<float>(m.height) + 0.01f);
    const bool fillsWidth = std::abs(panel.Width() - static_cast<float>(m.width)) < 0.5f;
    const bool fillsHeight = std::abs(panel.Height() - static_cast<float>(m.height)) < 0.5f;
    EXPECT_TRUE(fillsWidth || fillsHeight);
    EXPECT_NEAR(panel.x0, static_cast<float>(m.width) - panel.x1, 0.5f);
    EXPECT_NEAR(panel.y0, static_cast<float>(m.height) - panel.y1, 0.5f);
    // Never stretched: the panel keeps its design's shape, turned or not.
    const bool sideways = m.rotation == 90 || m.rotation == 270;
    const float shown = sideways ? panel.Height() / panel.Width() : panel.Width() / panel.Height();
    EXPECT_NEAR(shown, layout.designWidth / layout.designHeight, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    OddSizes, BackboxOnMonitor,
    testing::Values(Monitor{1920, 360, 0, BackboxDesign::Wide},  // a stretch bar
                    Monitor{1280, 400, 0, BackboxDesign::Wide},  // the wide design's own shape
                    Monitor{800, 300, 0, BackboxDesign::Wide},
                    Monitor{1024, 768, 0, BackboxDesign::Square},  // an old 4:3 panel
                    Monitor{640, 480, 180, BackboxDesign::Square},
                    Monitor{1920, 1080, 0, BackboxDesign::Square},
                    Monitor{300, 800, 90, BackboxDesign::Wide},  // a bar on its side
                    Monitor{360, 1920, 270, BackboxDesign::Wide},
                    Monitor{300, 800, 0, BackboxDesign::Square},  // tall, not turned
                    Monitor{1, 1, 0, BackboxDesign::Square},
                    Monitor{801, 299, 90, BackboxDesign::Square}));

// The parts of each design lie inside it, and the parts shown together do not overlap.
TEST(BackboxLayout, PartsInsideTheDesignAndApart) {
    for (const auto& [w, h] : {std::pair{1280, 400}, std::pair{1024, 768}}) {
        const BackboxLayout layout = LayOutBackbox(w, h, 0);
        for (const BackboxPart part : kParts) {
            const PanelRect r = layout.Part(part);
            EXPECT_GE(r.x0, 0);
            EXPECT_GE(r.y0, 0);
            EXPECT_LE(r.x1, layout.designWidth);
            EXPECT_LE(r.y1, layout.designHeight);
            EXPECT_GT(r.Width(), 0);
            EXPECT_GT(r.Height(), 0);
        }
        const BackboxPart game[] = {BackboxPart::Bulbs, BackboxPart::P1Score, BackboxPart::P2Score,
                                    BackboxPart::Rounds, BackboxPart::LastDraw};
        for (const BackboxPart a : game)
            for (const BackboxPart b : game) {
                if (a == b) continue;
                const PanelRect ra = layout.Part(a), rb = layout.Part(b);
                const bool apart =
                    ra.x1 <= rb.x0 || rb.x1 <= ra.x0 || ra.y1 <= rb.y0 || rb.y1 <= ra.y0;
                EXPECT_TRUE(apart) << static_cast<int>(a) << " and " << static_cast<int>(b);
            }
    }
}

// Turned clockwise: the design's top-left corner goes to the window's top-right at 90, its
// bottom-right at 180 and its bottom-left at 270, and its top-right corner a quarter turn on.
// Windows of the wide design's own shape, so the panel fills them exactly.
TEST(BackboxLayout, TurnsClockwiseWithTheMonitor) {
    struct Case {
        int rotation, width, height;
        PanelPoint topLeft, topRight;
    };
    for (const Case c :
         {Case{0, 1280, 400, {0, 0}, {1280, 0}}, Case{90, 400, 1280, {400, 0}, {400, 1280}},
          Case{180, 1280, 400, {1280, 400}, {0, 400}}, Case{270, 400, 1280, {0, 1280}, {0, 0}}}) {
        const BackboxLayout layout = LayOutBackbox(c.width, c.height, c.rotation);
        ASSERT_FLOAT_EQ(layout.scale, 1.0f) << c.rotation;
        const PanelPoint a = layout.ToWindow({0, 0});
        const PanelPoint b = layout.ToWindow({layout.designWidth, 0});
        EXPECT_NEAR(a.x, c.topLeft.x, 0.01f) << c.rotation;
        EXPECT_NEAR(a.y, c.topLeft.y, 0.01f) << c.rotation;
        EXPECT_NEAR(b.x, c.topRight.x, 0.01f) << c.rotation;
        EXPECT_NEAR(b.y, c.topRight.y, 0.01f) << c.rotation;
    }
    // A rotation the monitor cannot have counts as none.
    EXPECT_EQ(LayOutBackbox(800, 300, 45).rotation, 0);
}

TEST(BackboxLayout, AWindowWithoutAreaHasNoScale) {
    EXPECT_EQ(LayOutBackbox(0, 300, 0).scale, 0);
    EXPECT_EQ(LayOutBackbox(-5, -5, 90).scale, 0);
}

}  // namespace
}  // namespace bw
