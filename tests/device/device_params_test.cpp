// Back-buffer size, depth format order and the letterbox: decisions made before any GL call.
#include "core/device_params.h"

#include <gtest/gtest.h>

#include <vector>

namespace bw {
namespace {

TEST(DeviceParams, BackBufferSizeRoundsHalfToEven) {
    struct Case {
        float in;
        int out;
    } cases[] = {{800.5f, 800},   {801.5f, 802}, {640.0f, 640}, {1023.4f, 1023},
                 {1023.6f, 1024}, {0.5f, 0},     {1.5f, 2}};
    for (const Case& c : cases) EXPECT_EQ(RoundHalfToEven(c.in), c.out) << c.in;
    const DeviceParams p = MakeDeviceParams(800.5f, 601.5f, true);
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 602);
    EXPECT_TRUE(p.antiAlias);
}

TEST(DeviceParams, DepthFormatIsTheFirstThatWorksIn32_24_16Order) {
    using F = DepthFormat;
    struct Case {
        std::vector<F> supported;
        F chosen;
    } cases[] = {
        {{F::D32, F::D24S8, F::D16}, F::D32},
        {{F::D24S8, F::D16}, F::D24S8},
        {{F::D16}, F::D16},
        {{F::D16, F::D32}, F::D32},
        {{}, F::None},
    };
    for (const Case& c : cases) {
        std::vector<F> asked;
        const F got = ChooseDepthFormat([&](F f) {
            asked.push_back(f);
            for (F s : c.supported)
                if (s == f) return true;
            return false;
        });
        EXPECT_EQ(got, c.chosen);
        // Asked in order, stopping at the first that works.
        const std::vector<F> order = {F::D32, F::D24S8, F::D16};
        ASSERT_LE(asked.size(), order.size());
        for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], order[i]);
        EXPECT_EQ(asked.back(), got == F::None ? F::D16 : got);
    }
}

TEST(DeviceParams, PictureKeepsItsShapeWithBarsWhereShapesDiffer) {
    struct Case {
        int w, h, dw, dh;
        ViewportRect r;
    } cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},        // same size
        {640, 480, 1280, 960, {0, 0, 1280, 960}},      // same shape, scaled
        {800, 600, 1920, 1080, {240, 0, 1440, 1080}},  // wider screen: bars left and right
        {1920, 1080, 1024, 768, {0, 96, 1024, 576}},   // taller screen: bars top and bottom
        {800, 600, 0, 0, {}},                          // minimised
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitKeepingShape(c.w, c.h, c.dw, c.dh), c.r)
            << c.w << "x" << c.h << " in " << c.dw << "x" << c.dh;
}

}  // namespace
}  // namespace bw
