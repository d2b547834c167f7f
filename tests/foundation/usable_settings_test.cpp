#include "settings/usable_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace bw {
namespace {

const std::filesystem::path kCfg = "/games/brasswood/bwd.cfg";

struct SizeCase {
    const char* name;
    float width, height;
    double maxTex;
    // MaxTexSize is a double while the sides are floats, so the rows carry values of both types.
    float expectedWidth, expectedHeight;
    double expectedMaxTex;
    // What the messages must say, in order, one entry per message; each also names kCfg.
    std::vector<std::vector<std::string>> says;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplaceUnusableSizesTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ReplaceUnusableSizesTest, ReplacesOnlyWhatCannotBeUsedAndSaysSo) {
    const SizeCase& c = GetParam();
    GameSettings s;
    s.ResWidth = c.width;
    s.ResHeight = c.height;
    s.MaxTexSize = c.maxTex;
    // 27 marks a field outside the three checked ones, to catch writes to anything else.
    s.KeyExit = 27;
    const auto messages = ReplaceUnusableSizes(s, kCfg);
    EXPECT_EQ(s.ResWidth, c.expectedWidth);
    EXPECT_EQ(s.ResHeight, c.expectedHeight);
    EXPECT_EQ(s.MaxTexSize, c.expectedMaxTex);
    EXPECT_EQ(s.KeyExit, 27) << "other fields are left alone";
    // ASSERT keeps c.says[m] below in range when the counts differ.
    ASSERT_EQ(messages.size(), c.says.size()) << ::testing::PrintToString(messages);
    for (std::size_t m = 0; m < messages.size(); ++m) {
        EXPECT_NE(messages[m].find(kCfg.string()), std::string::npos) << messages[m];
        for (const std::string& part : c.says[m])
            EXPECT_NE(messages[m].find(part), std::string::npos)
                << "\"" << part << "\" missing from: " << messages[m];
    }
}

// Every comparison with NaN is false, so range checks alone would not reject it; the "width not a
// number" row shows it gets its own wording.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// In "too tall" the screen becomes 640 x 480 first, so a limit of 768 is then too large and
// becomes 640. "no file at all" gives two messages, because all three values are replaced.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceUnusableSizesTest,
    ::testing::Values(
        SizeCase{"usable", 640, 480, 512, 640, 480, 512, {}},
        SizeCase{"smallest usable", 64, 48, 64, 64, 48, 64, {}},
        SizeCase{"largest usable", 16384, 16384, 768, 16384, 16384, 768, {}},
        SizeCase{"no quality at 320x240 stays within the screen",
                 320,
                 240,
                 0,
                 320,
                 240,
                 320,
                 {{"line 3", "limit of 0 pixels", "using 320 pixels", "screen width"}}},
        SizeCase{"no quality at 800x600",
                 800,
                 600,
                 0,
                 800,
                 600,
                 512,
                 {{"line 3", "limit of 0 pixels", "below 1", "using 512 pixels (Medium)"}}},
        SizeCase{"negative quality",
                 1024,
                 768,
                 -256,
                 1024,
                 768,
                 512,
                 {{"line 3", "limit of -256 pixels", "using 512"}}},
        SizeCase{"upright screen keeps the reader's rule",
                 480,
                 640,
                 0,
                 480,
                 640,
                 512,
                 {{"line 3", "using 512"}}},
        SizeCase{"no file at all",
                 0,
                 0,
                 0,
                 640,
                 480,
                 512,
                 {{"lines 1 and 2", "0 x 0", "width 0 is below 64", "height 0 is below 48",
                   "using 640 x 480"},
                  {"line 3", "using 512 pixels (Medium)"}}},
        SizeCase{"too narrow",
                 63,
                 480,
                 256,
                 640,
                 480,
                 256,
                 {{"lines 1 and 2", "63 x 480", "width 63 is below 64", "using 640 x 480"}}},
        SizeCase{
            "too tall",
            800,
            16385,
            768,
            640,
            480,
            640,
            {{"lines 1 and 2", "height 16385 is above 16384", "using 640 x 480"},
             {"line 3", "limit of 768 pixels", "larger than the 640 x 480 screen", "using 640"}}},
        SizeCase{"width not a number",
                 kNaN,
                 480,
                 512,
                 640,
                 480,
                 512,
                 {{"lines 1 and 2", "width is not a number"}}}));

// The main window sizes itself by UsableSize; it must agree with what the start-up replaces,
// at each edge of each side.
TEST(UsableSize, AgreesWithWhatIsReplaced) {
    // Each side is tried at both edges, 64/63 and 48/47 at the bottom and 16384/16385 at the top,
    // plus NaN, zero and a negative width.
    const float sizes[][2] = {{640, 480},   {64, 48},     {63, 48},     {64, 47},
                              {16384, 480}, {16385, 480}, {640, 16384}, {640, 16385},
                              {kNaN, 480},  {640, kNaN},  {0, 0},       {-640, 480}};
    for (const auto& [w, h] : sizes) {
        GameSettings s;
        s.ResWidth = w;
        s.ResHeight = h;
        // 64 fits every screen the sizes can end up as, so any message here comes from the size
        // alone.
        s.MaxTexSize = 64;
        const bool replaced = !ReplaceUnusableSizes(s, kCfg).empty();
        EXPECT_EQ(UsableSize(w, h), !replaced) << w << " x " << h;
    }
}

}  // namespace
}  // namespace bw
