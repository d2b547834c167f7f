// Which parts of a frame are drawn again when the view stands still: the boxes' pixels on
// screen, joining them, and when the last frame may be drawn over at all. (That such a frame
// is the whole frame pixel for pixel is checked with the GL device, rendered_frame_test.cpp.)
#include "render/still_scene.h"

#include <gtest/gtest.h>

#include "scene/graphics_device.h"
#include "standins/recording_device.h"

namespace bw {
namespace {

constexpr int kWidth = 640, kHeight = 480;

Matrix ViewProjection() {
    GameSettings settings;
    settings.ResWidth = kWidth;
    settings.ResHeight = kHeight;
    return MatrixMultiply(ViewOf({{0, 0, -10}, {0, 0, 0}}), ScenePerspective(settings));
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(ScreenRectOf, CoversWhatTheBoxCanReachAndNoMore) {
    struct Case {
        const char* what;
        SubsetBox box;
        PixelRect want;  // width 0: nothing
    };
    const Case cases[] = {
        // A box of 2 at the origin seen from 10 units: its near face, 9 units off, spans
        // 2 / (9 tan(pi / 8)) of the frame's height, 128.8 pixels, centred; whole pixels and
        // one to spare each side.
        {"in front", {{-1, -1, -1}, {1, 1, 1}}, {254, 174, 132, 132}},
        {"behind the eye", {{-1, -1, -20}, {1, 1, -12}}, {0, 0, kWidth, kHeight}},
        {"reaching past the eye", {{-1, -1, -12}, {1, 1, 1}}, {0, 0, kWidth, kHeight}},
        {"off to the side", {{200, -1, -1}, {202, 1, 1}}, {}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelRect got = ScreenRectOf(c.box, ViewProjection(), kWidth, kHeight);
        if (c.want.width == 0) {
            EXPECT_EQ(got.width, 0);
            continue;
        }
        EXPECT_EQ(got, c.want);
    }
}

TEST(JoinRects, JoinsNeighboursKeepsDistantPartsApartAndCoversEveryPart) {
    const std::vector<PixelRect> parts = {
        {10, 10, 40, 40}, {55, 10, 40, 40}, {1500, 900, 30, 30}, {0, 0, 0, 50}, {12, 12, 5, 5}};
    const std::vector<PixelRect> joined = JoinRects(parts);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0], (PixelRect{10, 10, 85, 40}));
    EXPECT_EQ(joined[1], (PixelRect{1500, 900, 30, 30}));
    for (const PixelRect& part : parts) {
        if (part.width == 0) continue;
        EXPECT_TRUE(Contains(joined[0], part) || Contains(joined[1], part));
    }
}

class LastFrameDevice : public RecordingDevice {
public:
    bool HoldsLastFrame() override { return holds; }
    bool holds = true;
};

StillView View(float eyeX = 0) {
    GameSettings settings;
    settings.ResWidth = kWidth;
    settings.ResHeight = kHeight;
    return {.view = ViewOf({{eyeX, 0, -10}, {0, 0, 0}}),
            .projection = ScenePerspective(settings),
            .spinAngle = 180,
            .width = kWidth,
            .height = kHeight};
}

TEST(StillScene, DrawsAgainWhereThingsMoveAndWhereTheOverlaysLay) {
    LastFrameDevice device;
    StillScene still;
    const PixelRect needleThen{100, 100, 20, 20}, needleNow{130, 100, 20, 20};
    const PixelRect readout{500, 400, 60, 30};
    EXPECT_FALSE(still.Begin(device, View(), {needleThen})) << "no last frame yet";
    still.End(View(), {needleThen}, {readout});

    const auto redraw = still.Begin(device, View(), {needleNow});
    ASSERT_TRUE(redraw);
    EXPECT_TRUE(still.Redrawn());
    for (const PixelRect& part : {needleThen, needleNow, readout}) {
        bool covered = false;
        for (const PixelRect& r : *redraw) covered = covered || Contains(r, part);
        EXPECT_TRUE(covered) << part.x << "," << part.y;
    }
}

TEST(StillScene, DrawsWholeFramesWhenTheLastFrameCannotBeBuiltOn) {
    struct Case {
        const char* what;
        bool deviceHolds;
        StillView next;
        std::vector<PixelRect> moving;
    };
    const Case cases[] = {
        {"the device does not hold the last frame", false, View(), {}},
        {"the camera moved", true, View(0.5f), {}},
        {"the moving parts cover the frame", true, View(), {{0, 0, kWidth, kHeight}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LastFrameDevice device;
        device.holds = c.deviceHolds;
        StillScene still;
        still.End(View(), {}, {});
        EXPECT_FALSE(still.Begin(device, c.next, c.moving));
        EXPECT_FALSE(still.Redrawn());
    }
}

}  // namespace
}  // namespace bw
