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

// A window and a device of one kind of context, with a program folder's scene on it.
struct DrawnScene {
    SDL_Window* window = nullptr;
    GlDevice* device = nullptr;
    SceneAssets assets;

    // False (with the test failed) when any of it cannot be made.
    bool Make(GlApi api, const std::string& folder, GameSettings& settings,
              Transforms& transforms) {
        GlDevice::PrepareWindowAttributes(api);
        window = SDL_CreateWindow("frame test", 0, 0, kWidth, kHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) {
            ADD_FAILURE() << SDL_GetError();
            return false;
        }
        device = GlDevice::Create(window, {kWidth, kHeight, false}).release();
        EXPECT_EQ(device->Api(), api);
        ApplyInitialDeviceState(*device, settings, transforms);
        std::array<LightRecord, 5> lights;
        SetupLights(*device, lights);
        SwitchOnSceneLights(*device);
        const bool loaded = LoadSceneAssets(*device, kFiles, settings, folder, assets);
        EXPECT_TRUE(loaded) << folder;
        return loaded;
    }
    void Drop() {
        delete device;
        if (window) SDL_DestroyWindow(window);
        *this = {};
    }
};

// One pass of the frame loop's drawing part; with `still`, drawn over the last frame where it
// can. Set BW_SCENE_SHOTS=folder to keep it as a PNG.
ImageData DrawFrame(GlDevice& device, const SceneAssets& assets, GameState& state,
                    const GameSettings& settings, Transforms& transforms, const std::string& name,
                    StillScene* still = nullptr) {
    EnterSceneMode(device, state, settings, transforms);
    AdvanceSpin(state);
    Render(device, assets, state, settings, transforms, nullptr, nullptr, still);
    ImageData image = device.ReadBackBuffer();
    if (const char* shots = std::getenv("BW_SCENE_SHOTS")) {
        const std::string path = std::string(shots) + "/" + name + ".png";
        stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                       image.width * 4);
    }
    return image;
}

std::string ApiName(const ::testing::TestParamInfo<GlApi>& info) {
    return info.param == GlApi::Es ? "Es" : "Desktop";
}

// Every test draws on both kinds of context the game may have.
class RenderedFrameTest : public ::testing::TestWithParam<GlApi> {
protected:
    static void SetUpTestSuite() {
        std::string whyNot;
        ASSERT_TRUE(StartSdlSession(whyNot)) << whyNot;  // X only, a failed connection retried
        folder_ = new fixture::TempFolder("rendered_frames");
        fixture::WriteProgramFolder(folder_->path());
        settings_.ResWidth = kWidth;
        settings_.ResHeight = kHeight;
        settings_.MaxTexSize = 256;
    }
    static void TearDownTestSuite() {
        for (DrawnScene& drawn : made_) drawn.Drop();
        delete folder_;
        EndSdlSession();
    }

    // One pass of the frame loop's drawing part, from the given camera; with `still`, drawn
    // over the last frame where it can.
    ImageData Frame(const std::string& name, StillScene* still = nullptr) {
        const std::string kind = GetParam() == GlApi::Es ? "_es" : "";
        return DrawFrame(*device_, *assets_, state_, settings_, transforms_, name + kind, still);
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
        DrawnScene& drawn = made_[GetParam() == GlApi::Es ? 1 : 0];
        if (drawn.device == nullptr) {
            ASSERT_TRUE(drawn.Make(GetParam(), folder_->str(), settings_, transforms_));
        }
        drawn.device->TakeToThisThread();
        device_ = drawn.device;
        assets_ = &drawn.assets;
        state_ = GameState{};
        state_.LiveCamera = kCamFront;
        state_.SpinAngle = 180;
    }

    static DrawnScene made_[2];  // desktop, ES
    static fixture::TempFolder* folder_;
    static GameSettings settings_;
    static Transforms transforms_;
    GlDevice* device_ = nullptr;
    SceneAssets* assets_ = nullptr;
    GameState state_;
};
DrawnScene RenderedFrameTest::made_[2];
fixture::TempFolder* RenderedFrameTest::folder_ = nullptr;
GameSettings RenderedFrameTest::settings_;
Transforms RenderedFrameTest::transforms_;
INSTANTIATE_TEST_SUITE_P(EachContext, RenderedFrameTest,
                         ::testing::Values(GlApi::DesktopCore, GlApi::Es), ApiName);

TEST_P(RenderedFrameTest, AttractFrameShowsLogosAndTheBlinkingPrompt) {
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

TEST_P(RenderedFrameTest, GameFrameShowsScoresOnTheDisplaysAndTheNeedle) {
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

TEST_P(RenderedFrameTest, SplitFrameShowsTwoCabinetsTwoNeedlesAndTheLabels) {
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

TEST_P(RenderedFrameTest, DrawingOnlyTheVisiblePartOfOverlaysChangesNoPixel) {
    state_.AttractMode = true;
    state_.SplitMode = true;
    state_.BlinkOn = true;
    const ImageData trimmed = Frame("overlays_visible_part");
    SceneAssets& assets = *assets_;
    const SceneAssets trimmedAssets = assets;
    assets.Logo1Visible = assets.Logo1Quad, assets.Logo2Visible = assets.Logo2Quad;
    assets.CoinVisible = assets.CoinQuad, assets.PressStartVisible = assets.PressStartQuad;
    assets.P1ScreenVisible = assets.P1ScreenQuad, assets.P2ScreenVisible = assets.P2ScreenQuad;
    const ImageData whole = Frame("overlays_whole_quads");
    assets = trimmedAssets;
    EXPECT_LT(assets.P1ScreenVisible[3].y, kHeight / 2.0f) << "the label's clear part is cut";
    EXPECT_TRUE(trimmed.rgba == whole.rgba);
}

// A frame begun from the last one, with only what may have changed drawn again, is the frame a
// whole drawing makes: the needles sweeping, the displays and marquee changing, the bell's
// flash, the game starting from attract mode, seen from the front, the side and close up.
TEST_P(RenderedFrameTest, AFrameDrawnOverTheLastOneIsTheWholeFramePixelForPixel) {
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
TEST_P(RenderedFrameTest, APanningCameraIsDrawnWholeEveryFrame) {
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

// The game's own scene, from the program folder the build makes, drawn through OpenGL ES and
// through desktop OpenGL: attract mode, a one-player round, the split view and the dial
// close-up. Both go through the same shaders and the same driver, so they agree to the rounding
// of a colour channel: each channel may differ by kTolerance, one step of 255 (measured: some
// pixels of every view differ by one, where a shaded value falls near a step and the two
// compilations round it apart), and no more.
TEST(FramesOnBothContexts, TheGamesScenesMatchWithinAChannelStep) {
    constexpr int kTolerance = 1;
    std::string whyNot;
    ASSERT_TRUE(StartSdlSession(whyNot)) << whyNot;
    GameSettings settings;
    settings.ResWidth = kWidth;
    settings.ResHeight = kHeight;
    settings.MaxTexSize = 512;
    Transforms transforms;
    DrawnScene desktop, es;
    ASSERT_TRUE(desktop.Make(GlApi::DesktopCore, BW_PROGRAM_DIR, settings, transforms));
    ASSERT_TRUE(es.Make(GlApi::Es, BW_PROGRAM_DIR, settings, transforms));
    struct View {
        const char* name;
        void (*set)(GameState&);
    };
    const View views[] = {
        {"attract",
         [](GameState& s) {
             s.AttractMode = true;
             s.BlinkOn = true;
             s.LiveCamera = {{0, 20, 90}, {0, 0, 0}};
         }},
        {"one_player",
         [](GameState& s) {
             s.NeedleValue = 60;
             s.match.P1DisplayImage = 3;
             s.match.MarqueeImage = 8;
             s.LiveCamera = {{25, 20, 0}, {0, 20, 0}};
         }},
        {"split",
         [](GameState& s) {
             s.SplitMode = true;
             s.NeedleValue = 60;
             s.match.P1DisplayImage = 3;
             s.match.P2DisplayImage = 4;
             s.LiveCamera = {{41, 21, 12}, {36, 20, 12}};
         }},
        {"dial_close_up",
         [](GameState& s) {
             s.NeedleValue = 83;
             s.match.P1DisplayImage = 5;
             s.LiveCamera = {{0, 16, 17}, {0, -25, -787}};
         }},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        ImageData frames[2];
        DrawnScene* drawn[2] = {&desktop, &es};
        for (int i = 0; i < 2; ++i) {
            GameState state;
            state.SpinAngle = 180;
            view.set(state);
            drawn[i]->device->TakeToThisThread();
            frames[i] = DrawFrame(*drawn[i]->device, drawn[i]->assets, state, settings, transforms,
                                  std::string("both_") + view.name + (i ? "_es" : "_desktop"));
        }
        ASSERT_EQ(frames[0].rgba.size(), frames[1].rgba.size());
        int worst = 0, over = 0;
        std::size_t firstOver = 0;
        for (std::size_t i = 0; i < frames[0].rgba.size(); ++i) {
            if (i % 4 == 3) continue;  // the window's alpha is not shown
            const int d = std::abs(frames[0].rgba[i] - frames[1].rgba[i]);
            worst = std::max(worst, d);
            if (d > kTolerance && over++ == 0) firstOver = i / 4;
        }
        EXPECT_EQ(over, 0) << "channels more than " << kTolerance << " apart, the first at ("
                           << firstOver % kWidth << ", " << firstOver / kWidth << "); worst "
                           << worst;
        RecordProperty(std::string("worst_channel_difference_") + view.name, worst);
    }
    desktop.Drop();
    es.Drop();
    EndSdlSession();
}

}  // namespace
}  // namespace bw
