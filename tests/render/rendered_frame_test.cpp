// Whole frames drawn by the GL device (Xvfb, Mesa llvmpipe) from the stand-in program folder,
// read back and checked region by region. Every stand-in picture has its own flat colour and
// every material glows white, so a region's colour says which picture is there.
// Set BW_SCENE_SHOTS=folder to keep PNGs of the frames.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <string>

#include "game/cabinet_spin.h"
#include "game_files.h"
#include "platform/gl/gl_device.h"
#include "platform/sdl/sdl_session.h"
#include "render/frame.h"
#include "render/hud.h"
#include "render/still_scene.h"
#include "scene_fixture.h"

namespace bw {
namespace {

using test::kFiles;

using fixture::Rgba;
namespace colours = fixture::colours;
namespace layout = fixture::layout;

constexpr int kWidth = 640, kHeight = 480;
const CameraRecord kCamFront{{0, 10, 90}, {0, 10, 0}};    // the cabinet below the logos
const CameraRecord kCamSide{{120, 60, 12}, {0, 15, 12}};  // both cabinets from the side

struct Point {
    int x, y;
};

Rgba At(const ImageData& image, Point p) {
    const std::uint8_t* q = &image.rgba[(static_cast<std::size_t>(p.y) * image.width + p.x) * 4];
    return {q[0], q[1], q[2], 255};
}

::testing::AssertionResult Near(Rgba got, Rgba want, const char* where) {
    const int d = std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b);
    if (d <= 12) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << where << ": got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
           << "), want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

Matrix Mul(const Matrix& a, const Matrix& b) {
    return MatrixMultiply(a, b);
}
Matrix Scale02() {
    return MatrixScaling(0.2f, 0.2f, 0.2f);
}
Matrix Cabinet1() {
    return Mul(MatrixRotationY(DegreesToRadians(180)), Scale02());
}
Matrix Cabinet2() {
    return Mul(Mul(MatrixRotationY(DegreesToRadians(-360)), Scale02()),
               MatrixTranslation(0, 0, 25));
}
Matrix Needle1() {
    return Mul(MatrixTranslation(0, 80, -40), Scale02());
}
Matrix Needle2() {
    return Mul(Mul(MatrixRotationY(DegreesToRadians(180)), MatrixTranslation(0, 80, 164.6f)),
               Scale02());
}

class RenderedFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string whyNot;
        ASSERT_TRUE(StartSdlSession(whyNot)) << whyNot;  // X only, a failed connection retried
        GlDevice::PrepareWindowAttributes();
        window_ = SDL_CreateWindow("frame test", 0, 0, kWidth, kHeight,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        device_ = GlDevice::Create(window_, {kWidth, kHeight, false}).release();
        folder_ = new fixture::TempFolder("rendered_frames");
        fixture::WriteProgramFolder(folder_->path());
        settings_.ResWidth = kWidth;
        settings_.ResHeight = kHeight;
        settings_.MaxTexSize = 256;
        ApplyInitialDeviceState(*device_, settings_, transforms_);
        std::array<LightRecord, 5> lights;
        SetupLights(*device_, lights);
        SwitchOnSceneLights(*device_);
        ASSERT_TRUE(LoadSceneAssets(*device_, kFiles, settings_, folder_->str(), assets_));
    }
    static void TearDownTestSuite() {
        delete device_;
        delete folder_;
        SDL_DestroyWindow(window_);
        EndSdlSession();
    }

    // One pass of the frame loop's drawing part, from the given camera; with `still`, drawn
    // over the last frame where it can.
    ImageData Frame(const std::string& name, StillScene* still = nullptr) {
        EnterSceneMode(*device_, state_, settings_, transforms_);
        AdvanceSpin(state_);
        Render(*device_, assets_, state_, settings_, transforms_, nullptr, nullptr, still);
        ImageData image = device_->ReadBackBuffer();
        if (const char* shots = std::getenv("BW_SCENE_SHOTS")) {
            const std::string path = std::string(shots) + "/" + name + ".png";
            stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                           image.width * 4);
        }
        return image;
    }

    // Where a model point lands on screen under the given world transform.
    Point Project(Vector3 model, const Matrix& world) const {
        const Matrix all = Mul(Mul(world, ViewOf(state_.LiveCamera)), ScenePerspective(settings_));
        const auto c = TransformPoint(model, all);
        const float x = (c[0] / c[3] + 1) / 2 * kWidth, y = (1 - c[1] / c[3]) / 2 * kHeight;
        return {static_cast<int>(x), static_cast<int>(y)};
    }
    Point Screen(float fx, float fy) const {
        return {static_cast<int>(fx * kWidth), static_cast<int>(fy * kHeight)};
    }

    void SetUp() override {
        state_ = GameState{};
        state_.LiveCamera = kCamFront;
        state_.SpinAngle = 180;
    }

    static GlDevice* device_;
    static SDL_Window* window_;
    static fixture::TempFolder* folder_;
    static GameSettings settings_;
    static Transforms transforms_;
    static SceneAssets assets_;
    GameState state_;
};
GlDevice* RenderedFrameTest::device_ = nullptr;
SDL_Window* RenderedFrameTest::window_ = nullptr;
fixture::TempFolder* RenderedFrameTest::folder_ = nullptr;
GameSettings RenderedFrameTest::settings_;
Transforms RenderedFrameTest::transforms_;
SceneAssets RenderedFrameTest::assets_;

TEST_F(RenderedFrameTest, AttractFrameShowsLogosAndTheBlinkingPrompt) {
    state_.AttractMode = true;
    state_.BlinkOn = true;
    const Point needle = Project(layout::Centre(layout::kNeedle), Needle1());
    const Point p1 = Project(layout::Centre(layout::kP1Display), Cabinet1());
    const Point marquee = Project({35, 115, layout::kPanelZ}, Cabinet1());
    const Point coin = Screen(0.5f, 0.875f);

    const ImageData on = Frame("attract_coin_on");
    EXPECT_TRUE(Near(At(on, Screen(0.25f, 0.1f)), colours::kLogo1, "logo 1"));
    EXPECT_TRUE(Near(At(on, Screen(0.75f, 0.1f)), colours::kLogo2, "logo 2"));
    EXPECT_TRUE(Near(At(on, coin), colours::kCoin, "coin prompt"));
    EXPECT_TRUE(Near(At(on, p1), colours::kDisplayOwn, "player 1 display, own image"));
    EXPECT_TRUE(Near(At(on, marquee), colours::kMarqueeOwn, "marquee, own image"));
    EXPECT_TRUE(Near(At(on, needle), colours::kBody, "no needle in attract mode"));
    EXPECT_TRUE(Near(At(on, Screen(0.5f, 0.97f)), colours::kFloor, "floor"));

    state_.BlinkOn = false;
    const ImageData off = Frame("attract_coin_off");
    EXPECT_FALSE(Near(At(off, coin), colours::kCoin, "coin prompt while blinked off"));
    EXPECT_TRUE(Near(At(off, Screen(0.25f, 0.1f)), colours::kLogo1, "logo 1"));

    state_.BlinkOn = true;
    state_.match.Credits = 1;
    const ImageData press = Frame("attract_press_start");
    EXPECT_TRUE(Near(At(press, Screen(0.5f, 0.825f)), colours::kPressStart, "press start"));
    EXPECT_TRUE(Near(At(press, coin), colours::kPressStart, "press start over the coin area"));
}

TEST_F(RenderedFrameTest, GameFrameShowsScoresOnTheDisplaysAndTheNeedle) {
    state_.AttractMode = true;
    state_.BlinkOn = true;
    Frame("before_game");  // leaves an overlay texture bound
    state_.AttractMode = false;
    state_.match.P1DisplayImage = 3;
    state_.match.P2DisplayImage = 11;
    state_.match.MarqueeImage = 7;
    const ImageData image = Frame("game");
    const Point p1 = Project(layout::Centre(layout::kP1Display), Cabinet1());
    const Point p2 = Project(layout::Centre(layout::kP2Display), Cabinet1());
    // Off the marquee's centre, clear of the needle.
    const Point marquee = Project({35, 115, layout::kPanelZ}, Cabinet1());
    const Point needle = Project(layout::Centre(layout::kNeedle), Needle1());
    EXPECT_TRUE(Near(At(image, p1), colours::Display(3), "player 1 display"));
    EXPECT_TRUE(Near(At(image, p2), colours::Display(11), "player 2 display"));
    EXPECT_TRUE(Near(At(image, marquee), colours::Marquee(7), "marquee"));
    EXPECT_TRUE(Near(At(image, needle), colours::kNeedle, "needle, untextured"));
    EXPECT_FALSE(Near(At(image, Screen(0.25f, 0.1f)), colours::kLogo1, "no logo in a game"));
}

TEST_F(RenderedFrameTest, SplitFrameShowsTwoCabinetsTwoNeedlesAndTheLabels) {
    state_.AttractMode = false;
    state_.SplitMode = true;
    state_.LiveCamera = kCamSide;
    const Point body1 = Project(layout::Centre(layout::kBody), Cabinet1());
    const Point body2 = Project(layout::Centre(layout::kBody), Cabinet2());
    const Point needle1 = Project(layout::Centre(layout::kNeedle), Needle1());
    const Point needle2 = Project(layout::Centre(layout::kNeedle), Needle2());

    const ImageData image = Frame("split");
    EXPECT_TRUE(Near(At(image, body1), colours::kBody, "first cabinet"));
    EXPECT_TRUE(Near(At(image, body2), colours::kBody, "second cabinet"));
    EXPECT_TRUE(Near(At(image, needle1), colours::kNeedle, "first needle"));
    EXPECT_TRUE(Near(At(image, needle2), colours::kNeedle, "second needle"));
    EXPECT_TRUE(Near(At(image, Screen(0.25f, 0.1f)), colours::kP1Label, "player 1 label"));
    EXPECT_TRUE(Near(At(image, Screen(0.75f, 0.1f)), colours::kP2Label, "player 2 label"));

    state_.match.DialShown = true;
    const ImageData closeUp = Frame("split_close_up");
    EXPECT_FALSE(Near(At(closeUp, Screen(0.25f, 0.1f)), colours::kP1Label, "label in close-up"));
    EXPECT_FALSE(Near(At(closeUp, Screen(0.75f, 0.1f)), colours::kP2Label, "label in close-up"));
    EXPECT_TRUE(Near(At(closeUp, body2), colours::kBody, "second cabinet in close-up"));
}

TEST_F(RenderedFrameTest, DrawingOnlyTheVisiblePartOfOverlaysChangesNoPixel) {
    state_.AttractMode = true;
    state_.SplitMode = true;
    state_.BlinkOn = true;
    const ImageData trimmed = Frame("overlays_visible_part");
    const SceneAssets trimmedAssets = assets_;
    assets_.Logo1Visible = assets_.Logo1Quad, assets_.Logo2Visible = assets_.Logo2Quad;
    assets_.CoinVisible = assets_.CoinQuad, assets_.PressStartVisible = assets_.PressStartQuad;
    assets_.P1ScreenVisible = assets_.P1ScreenQuad, assets_.P2ScreenVisible = assets_.P2ScreenQuad;
    const ImageData whole = Frame("overlays_whole_quads");
    assets_ = trimmedAssets;
    EXPECT_LT(assets_.P1ScreenVisible[3].y, kHeight / 2.0f) << "the label's clear part is cut";
    EXPECT_TRUE(trimmed.rgba == whole.rgba);
}

// A frame begun from the last one, with only what may have changed drawn again, is the frame a
// whole drawing makes: the needles sweeping, the displays and marquee changing, the bell's
// flash, the game starting from attract mode, seen from the front, the side and close up.
TEST_F(RenderedFrameTest, AFrameDrawnOverTheLastOneIsTheWholeFramePixelForPixel) {
    struct View {
        const char* name;
        CameraRecord camera;
        bool split;
    };
    for (const View& view : {View{"front", kCamFront, false}, View{"side", kCamSide, true},
                             View{"dial", {{0, 16, 10}, {0, 16, -8}}, false}}) {
        SCOPED_TRACE(view.name);
        StillScene still;
        int restored = 0;
        state_ = GameState{};
        state_.SpinAngle = 180;
        state_.LiveCamera = view.camera;
        state_.SplitMode = view.split;
        state_.AttractMode = true;
        for (int frame = 0; frame < 40; ++frame) {
            state_.AttractMode = frame < 3;
            state_.NeedleValue = static_cast<float>(frame * 37 % 108);
            state_.match.P1DisplayImage = static_cast<std::int16_t>(frame / 4 % 12);
            state_.match.P2DisplayImage = static_cast<std::int16_t>(frame / 5 % 12);
            state_.match.MarqueeImage = static_cast<std::int16_t>(frame / 6 % 12);
            state_.BellFlash = frame % 9 == 4;
            const GameState before = state_;
            const ImageData kept = Frame("kept", &still);
            restored += still.Redrawn() ? 1 : 0;
            state_ = before;
            const ImageData whole = Frame("whole");
            ASSERT_TRUE(kept.rgba == whole.rgba) << "frame " << frame;
        }
        EXPECT_GT(restored, 30) << "frames drawn over the last one";
    }
}

// A frame from a new view is drawn whole; the next from the same view only where things move.
TEST_F(RenderedFrameTest, APanningCameraIsDrawnWholeEveryFrame) {
    StillScene still;
    state_.AttractMode = false;
    for (int frame = 0; frame < 10; ++frame) {
        state_.LiveCamera.eye.x = static_cast<float>(frame);
        Frame("pan", &still);
        EXPECT_FALSE(still.Redrawn()) << "frame " << frame;
    }
    Frame("stood still", &still);
    EXPECT_TRUE(still.Redrawn());
}

}  // namespace
}  // namespace bw
