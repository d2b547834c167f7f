// Render and RenderHud against a recording device: what is drawn, with which texture and
// transform, and the state the frame leaves behind.
#include "render/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/cabinet_spin.h"
#include "game_files.h"
#include "render/hud.h"
#include "render/overlay_text.h"
#include "standins/recording_device.h"

namespace bw {
namespace {

using test::kFiles;

using Call = RecordingDevice::Call;

// A scene record with recognisable handles: cabinet subset i has texture 100 + i, display k
// 200 + k, marquee k 300 + k, floor subset i 400 + i; overlays 501..506.
TextureHandle T(int id) {
    // Wraps a plain id so tests can build handles and compare them against the ids the device log
    // records in its first argument.
    return TextureHandle{static_cast<std::uint32_t>(id)};
}

// Every material and texture list gets one entry more than its subset count, since the loops run
// to the count inclusive. Cabinet material i has power i, so each subset's own material can be
// told apart later by power alone. Cabinet textures come out as 100, 101, 102, 103, then
// kNoTexture at index 4 and T(0) at index cabinetSubsets. The index-4 overwrite needs
// cabinetSubsets of at least 4.
SceneAssets Assets(int cabinetSubsets = 5, int needleMaterials = 1, int floorSubsets = 2) {
    SceneAssets a;
    a.CabinetMesh = MeshHandle{1}, a.NeedleMesh = MeshHandle{2}, a.FloorMesh = MeshHandle{3};
    a.CabinetMaterialCount = cabinetSubsets;
    for (int i = 0; i <= cabinetSubsets; ++i) {
        MaterialRecord m;
        m.power = static_cast<float>(i);
        a.CabinetMaterials.push_back(m);
        a.CabinetTextures.push_back(T(i == cabinetSubsets ? 0 : 100 + i));
    }
    a.CabinetTextures[4] = kNoTexture;  // a subset without texture
    a.NeedleMaterialCount = needleMaterials;
    a.NeedleMaterials.assign(needleMaterials + 1, MaterialRecord{});
    a.FloorMaterialCount = floorSubsets;
    a.FloorMaterials.assign(floorSubsets + 1, MaterialRecord{});
    for (int i = 0; i <= floorSubsets; ++i) a.FloorTextures.push_back(T(400 + i));
    // Twelve pictures each for the displays and the marquee, so a match image k shows up as 200 +
    // k or 300 + k. For example, player 2's image 11 is bound as 211.
    for (int k = 0; k < 12; ++k) {
        a.DisplayTextures[k] = T(200 + k);
        a.MarqueeTextures[k] = T(300 + k);
    }
    // Distinct display subsets for player 2, player 1 and the marquee, leaving subsets 0 and 4 to
    // their own textures. One test moves all three to 0.
    a.P2DisplaySubset = 1, a.P1DisplaySubset = 2, a.MarqueeSubset = 3;
    a.Logo1Texture = T(501), a.Logo2Texture = T(502), a.CoinTexture = T(503);
    a.PressStartTexture = T(504), a.P1ScreenTexture = T(505), a.P2ScreenTexture = T(506);
    return a;
}

// An 800 x 600 resolution. The overlay tests check the orthographic projection, the prompt's
// centre at 400 and the bell frame's corners against these numbers.
GameSettings Settings() {
    GameSettings s;
    s.ResWidth = 800;
    s.ResHeight = 600;
    return s;
}

// Handles by their ids, as the device log records them.
struct Draw {
    std::uint32_t mesh;
    int subset;
    std::uint32_t texture;  // stage 0 at the time
    Matrix world;
};

// Replays the log in order and keeps the last stage-0 texture and World matrix. Each DrawSubset
// takes mesh id from a and subset from b. A draw before any SetTexture records texture 0 and a
// zero matrix.
std::vector<Draw> SubsetDraws(const RecordingDevice& device) {
    std::vector<Draw> draws;
    std::uint32_t texture = 0;
    Matrix world{};
    for (const auto& r : device.log) {
        if (r.call == Call::SetTexture && r.stage == 0) texture = r.a;
        if (r.call == Call::SetTransform &&
            r.a == static_cast<std::uint32_t>(TransformState::World))
            world = r.matrix;
        if (r.call == Call::DrawSubset)
            draws.push_back({r.a, static_cast<int>(r.b), texture, world});
    }
    return draws;
}

// Lists the stage-0 texture bound at each DrawScreenStrip, in draw order. Each strip must also
// carry 2 in its first argument, or the calling test fails.
std::vector<std::uint32_t> OverlayTextures(const RecordingDevice& device) {
    std::vector<std::uint32_t> drawn;
    std::uint32_t texture = 0;
    for (const auto& r : device.log) {
        if (r.call == Call::SetTexture && r.stage == 0) texture = r.a;
        if (r.call == Call::DrawScreenStrip) {
            EXPECT_EQ(r.a, 2u);
            drawn.push_back(texture);
        }
    }
    return drawn;
}

// Keeps the draws of one mesh in log order, so indices follow the order in which the subsets were
// drawn.
std::vector<Draw> Of(const std::vector<Draw>& draws, MeshHandle mesh) {
    std::vector<Draw> r;
    for (const Draw& d : draws)
        if (d.mesh == mesh.id) r.push_back(d);
    return r;
}

// Every expected world matrix in these tests ends with this uniform 0.2 scale.
Matrix Scale02() {
    return MatrixScaling(0.2f, 0.2f, 0.2f);
}
Matrix RotY(float deg) {
    return MatrixRotationY(DegreesToRadians(deg));
}
Matrix RotZ(float deg) {
    return MatrixRotationZ(DegreesToRadians(deg));
}
Matrix Mul(const Matrix& a, const Matrix& b) {
    return MatrixMultiply(a, b);
}

// Compares element by element with a 1e-4 tolerance and names the row and column of any mismatch,
// so a wrong rotation or translation term can be found.
void ExpectNear(const Matrix& a, const Matrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4) << r << "," << c;
}

TEST(Render, AttractFrameShowsOwnImagesAndNoNeedle) {
    RecordingDevice device;
    GameState state;
    Transforms transforms;
    state.AttractMode = true;
    state.SpinAngle = 90;
    state.match.P1DisplayImage = 4, state.match.P2DisplayImage = 5, state.match.MarqueeImage = 6;
    const SceneAssets assets = Assets(5, 3);
    Render(device, assets, state, Settings(), transforms);

    const auto draws = SubsetDraws(device);
    EXPECT_TRUE(Of(draws, assets.NeedleMesh).empty());
    // Ten SetMaterial calls: three for the needle's materials, five for the cabinet subsets and
    // two for the floor. The needle's materials are set even though no needle subset is drawn.
    EXPECT_EQ(device.CallsOf(Call::SetMaterial).size(), 3u + 5u + 2u) << "needle materials set";
    const auto cabinet = Of(draws, assets.CabinetMesh);
    ASSERT_EQ(cabinet.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cabinet[i].subset, i);
        EXPECT_EQ(cabinet[i].texture, assets.CabinetTextures[i].id) << i;
        // In attract mode the cabinet turns with SpinAngle, here 90 degrees about Y, before the
        // shared scale.
        ExpectNear(cabinet[i].world, Mul(RotY(state.SpinAngle), Scale02()));
    }
    const auto floor = Of(draws, assets.FloorMesh);
    ASSERT_EQ(floor.size(), 2u);
    // Floor subset 1 is drawn with T(400 + 1) and turns with the cabinet.
    EXPECT_EQ(floor[1].texture, 401u);
    ExpectNear(floor[1].world, Mul(RotY(state.SpinAngle), Scale02()));

    // Frame order: clear, begin, ..., end, present.
    EXPECT_EQ(device.log.front().call, Call::Clear);
    // Both the target and the depth buffer are cleared, with 0 as the clear call's second
    // argument.
    EXPECT_EQ(device.log.front().a, dev::kClearTarget | dev::kClearZBuffer);
    EXPECT_EQ(device.log.front().b, 0u);
    EXPECT_EQ(device.log[1].call, Call::BeginScene);
    EXPECT_EQ(device.log[device.log.size() - 2].call, Call::EndScene);
    EXPECT_EQ(device.log.back().call, Call::Present);
}

TEST(Render, GameFrameShowsScoresAndAnUntexturedNeedle) {
    RecordingDevice device;
    GameState state;
    Transforms transforms;
    state.AttractMode = false;
    state.SpinAngle = 180;  // facing the players, as in every game
    state.NeedleValue = 30;
    state.match.P1DisplayImage = 4, state.match.P2DisplayImage = 11, state.match.MarqueeImage = 7;
    const SceneAssets assets = Assets(5, 2);
    // A stale texture left bound on stage 0. The needle's expected texture 0 shows that Render
    // unbinds it rather than drawing the needle with 999.
    device.SetTexture(0, T(999));  // left bound by an earlier frame
    Render(device, assets, state, Settings(), transforms);

    const auto draws = SubsetDraws(device);
    const auto needle = Of(draws, assets.NeedleMesh);
    // With two needle materials the single needle subset 0 is drawn twice. Its world is RotZ of
    // minus NeedleValue, here -30 degrees, moved to (0, 80, -40) and then scaled.
    ASSERT_EQ(needle.size(), 2u) << "subset 0 once per needle material";
    for (const Draw& d : needle) {
        EXPECT_EQ(d.subset, 0);
        EXPECT_EQ(d.texture, 0u);
        ExpectNear(d.world, Mul(Mul(RotZ(-30), MatrixTranslation(0, 80, -40)), Scale02()));
    }
    const auto cabinet = Of(draws, assets.CabinetMesh);
    ASSERT_EQ(cabinet.size(), 5u);
    EXPECT_EQ(cabinet[0].texture, 100u);
    // Subset 1 is player 2's display, so image 11 gives 200 + 11. Subset 2 is player 1's, with
    // image 4 giving 204. Subset 3 is the marquee, with image 7 giving 307.
    EXPECT_EQ(cabinet[1].texture, 211u) << "player 2's display";
    EXPECT_EQ(cabinet[2].texture, 204u) << "player 1's display";
    EXPECT_EQ(cabinet[3].texture, 307u) << "marquee";
    EXPECT_EQ(cabinet[4].texture, 0u) << "no texture";
    ExpectNear(cabinet[0].world, Mul(RotY(180), Scale02()));
    EXPECT_TRUE(OverlayTextures(device).empty()) << "no overlays during a one-cabinet game";
}

TEST(Render, DisplayRulesShareSubsetZeroInOrder) {
    // All three special subsets at 0 (nothing found): player 1's rule wins.
    RecordingDevice device;
    GameState state;
    Transforms transforms;
    SceneAssets assets = Assets();
    assets.P1DisplaySubset = assets.P2DisplaySubset = assets.MarqueeSubset = 0;
    state.match.P1DisplayImage = 3;
    Render(device, assets, state, Settings(), transforms);
    const auto cabinet = Of(SubsetDraws(device), assets.CabinetMesh);
    // With every rule on subset 0, player 1's image 3 gives 203 there. Subset 1 no longer matches
    // any rule and falls back to its own texture, 101.
    EXPECT_EQ(cabinet[0].texture, 203u);
    EXPECT_EQ(cabinet[1].texture, 101u);
}

TEST(Render, SplitFrameDrawsTwoCabinetsAndTwoNeedles) {
    RecordingDevice device;
    GameState state;
    Transforms transforms;
    state.AttractMode = false;
    state.SplitMode = true;
    state.SpinAngle = 180;  // facing the players, as in every game
    state.NeedleValue = 20;
    const SceneAssets assets = Assets(5, 1, 3);
    Render(device, assets, state, Settings(), transforms);
    const auto draws = SubsetDraws(device);

    const auto needle = Of(draws, assets.NeedleMesh);
    ASSERT_EQ(needle.size(), 2u);
    // The first cabinet's needle turns by minus NeedleValue. The second is turned 180 degrees
    // about Y, swings by plus 20 and sits at z 164.6.
    ExpectNear(needle[0].world, Mul(Mul(RotZ(-20), MatrixTranslation(0, 80, -40)), Scale02()));
    ExpectNear(needle[1].world,
               Mul(Mul(Mul(RotY(180), RotZ(20)), MatrixTranslation(0, 80, 164.6f)), Scale02()));

    const auto cabinet = Of(draws, assets.CabinetMesh);
    ASSERT_EQ(cabinet.size(), 10u);
    // Cabinet draws interleave: each subset is drawn for the first cabinet and then at once for
    // the second, with the same texture. The second cabinet's world adds a 25-unit shift along z
    // after the scale.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cabinet[2 * i].subset, i);
        EXPECT_EQ(cabinet[2 * i + 1].subset, i);
        EXPECT_EQ(cabinet[2 * i].texture, cabinet[2 * i + 1].texture);
        ExpectNear(cabinet[2 * i].world, Mul(RotY(180), Scale02()));
        ExpectNear(cabinet[2 * i + 1].world,
                   Mul(Mul(RotY(-360), Scale02()), MatrixTranslation(0, 0, 25)));
    }
    // The floor has three subsets here and is drawn once for both cabinets.
    EXPECT_EQ(Of(draws, assets.FloorMesh).size(), 3u) << "the floor once";
}

TEST(Render, SplitReturnPanAfterTheLastRound) {
    // Attract mode again while the two-cabinet layout is still on.
    RecordingDevice device;
    GameState state;
    Transforms transforms;
    state.AttractMode = true;
    state.SplitMode = true;
    state.SpinAngle = 77;
    state.Fps = 60;
    state.match.P1DisplayImage = 5;
    const SceneAssets assets = Assets();
    // AdvanceSpin runs first, as in the game loop. With attract and split both on, starting at 77
    // degrees, it leaves SpinAngle at 180.
    AdvanceSpin(state);  // as the loop does before it draws
    Render(device, assets, state, Settings(), transforms);
    const auto draws = SubsetDraws(device);
    EXPECT_EQ(state.SpinAngle, 180);
    EXPECT_TRUE(Of(draws, assets.NeedleMesh).empty());
    const auto cabinet = Of(draws, assets.CabinetMesh);
    ASSERT_EQ(cabinet.size(), 10u);
    // Index 4 is subset 2 of the first cabinet, player 1's display. In attract mode it shows its
    // own texture 102, not the match's image 5 (205).
    EXPECT_EQ(cabinet[4].texture, 102u) << "own image";
    // Both players' screens, then both logos. No prompt appears here, unlike the HUD table's
    // return-pan case, where BlinkOn is set.
    EXPECT_EQ(OverlayTextures(device), (std::vector<std::uint32_t>{505, 506, 501, 502}));
}

// Each row sets attract, split, dial, blink and credits, and lists the overlay textures in draw
// order. With blink on, no credits shows the coin picture (503) and credits show press start
// (504). With blink off, the prompt is dropped.
TEST(RenderHud, DrawsTheOverlaysOfTheMoment) {
    struct Case {
        const char* name;
        bool attract, split, dialShown, blinkOn;
        std::int16_t credits;
        std::vector<std::uint32_t> drawn;
    };
    const std::vector<Case> cases = {
        {"attract, no coin, blink on", true, false, false, true, 0, {501, 502, 503}},
        {"attract, no coin, blink off", true, false, false, false, 0, {501, 502}},
        {"attract, coins, blink on", true, false, false, true, 2, {501, 502, 504}},
        {"attract, coins, blink off", true, false, false, false, 1, {501, 502}},
        {"one-cabinet game", false, false, false, true, 0, {}},
        {"two-cabinet game", false, true, false, true, 0, {505, 506}},
        {"two-cabinet close-up", false, true, true, true, 0, {}},
        {"return pan after the last round", true, true, false, true, 0, {505, 506, 501, 502, 503}},
    };
    const SceneAssets assets = Assets();
    for (const Case& c : cases) {
        RecordingDevice device;
        GameState state;
        Transforms transforms;
        state.AttractMode = c.attract, state.SplitMode = c.split, state.BlinkOn = c.blinkOn;
        state.match.DialShown = c.dialShown;
        state.match.Credits = c.credits;
        RenderHud(device, assets, state, Settings(), transforms);
        EXPECT_EQ(OverlayTextures(device), c.drawn) << c.name;
    }
}

// The blinking prompt by the operator's coin rules: the pictures where they say it, and the
// coins a credit still needs in words (the prompts' font) where they do not, centred on
// the pictures' line. Without a font the coin picture stands in.
TEST(RenderHud, ThePromptSaysWhatTheCoinRulesAsk) {
    RecordingDevice fontDevice;
    RecordsOverlay overlay;
    // The fonts come from the files under test. Without them the test is skipped rather than
    // failed.
    if (const auto why = overlay.Create(fontDevice, kFiles, 800, 600)) GTEST_SKIP() << *why;
    const std::uint32_t promptFont = 4;  // after the white picture, the title and body fonts
    // Passing this frame gives RenderHud the overlay's fonts. Passing nullptr, as the no-font case
    // does, makes the prompt fall back to the coin picture.
    const RecordsFrame records{.overlay = &overlay, .view = {}};
    struct Case {
        const char* name;
        CoinRules rules;
        std::int16_t credits, coins;
        bool fonts;
        std::uint32_t prompt;  // the texture the prompt is drawn with
        const char* words;     // drawn in words: the text
    };
    // With two coins a credit and no credit in, the prompt is spelt out. Zero coins asks for 2,
    // and one coin asks for 1 more. Once a credit is in, the press-start picture returns whatever
    // the coin count.
    const Case cases[] = {
        {"free play", {.freePlay = true}, 0, 0, true, 504, nullptr},
        {"one coin a credit", {}, 0, 0, true, 503, nullptr},
        {"two coins a credit", {.coinsPerCredit = 2}, 0, 0, true, promptFont, "INSERT 2 COINS"},
        {"two coins a credit, one in",
         {.coinsPerCredit = 2},
         0,
         1,
         true,
         promptFont,
         "INSERT 1 MORE COIN"},
        {"two coins a credit, a credit in", {.coinsPerCredit = 2}, 1, 1, true, 504, nullptr},
        {"two coins a credit, no font", {.coinsPerCredit = 2}, 0, 0, false, 503, nullptr},
    };
    const SceneAssets assets = Assets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDevice device;
        GameState state;
        Transforms transforms;
        state.AttractMode = state.BlinkOn = true;
        state.coinRules = c.rules;
        state.match.Credits = c.credits;
        state.match.Coins = c.coins;
        RenderHud(device, assets, state, Settings(), transforms, c.fonts ? &records : nullptr);
        std::uint32_t texture = 0;
        std::vector<std::pair<std::uint32_t, std::vector<ScreenVertex>>> strips;
        for (const auto& r : device.log) {
            if (r.call == Call::SetTexture && r.stage == 0) texture = r.a;
            if (r.call == Call::DrawScreenStrip) strips.push_back({texture, r.vertices});
        }
        // Exactly three strips: both logos and then the prompt. All of the prompt's words must
        // therefore be drawn in one strip.
        ASSERT_EQ(strips.size(), 3u);
        EXPECT_EQ(strips[0].first, 501u);
        EXPECT_EQ(strips[1].first, 502u);
        EXPECT_EQ(strips[2].first, c.prompt);
        if (c.words == nullptr) continue;
        // Each glyph ten times (a shadow, an outline of eight, then the letter): four corners
        // a quad, two joining vertices between quads.
        int glyphs = 0;
        for (const char* p = c.words; *p != 0; ++p) glyphs += *p != ' ';
        const auto& vertices = strips[2].second;
        // For example, "INSERT 2 COINS" has 12 non-space glyphs, giving 10 * 12 * 6 - 2 = 718
        // vertices.
        EXPECT_EQ(vertices.size(), static_cast<std::size_t>(10 * glyphs * 6 - 2));
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const ScreenVertex& v : vertices) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        // The words must be centred on x = 400 within 3 pixels, lie between 492 and 558 in y, and
        // be narrower than 640.
        EXPECT_NEAR((x0 + x1) / 2, 400, 3);
        EXPECT_GE(y0, 600 * 0.82f);
        EXPECT_LE(y1, 600 * 0.93f);
        EXPECT_LT(x1 - x0, 800 * 0.8f);
    }
}

TEST(RenderHud, OverlaysAreDrawnFlatThenTheSceneStateReturns) {
    RecordingDevice device;
    GameState state;
    Transforms transforms;
    state.AttractMode = true;
    state.LiveCamera = {{3, 20, 40}, {0, 5, 0}};
    GameSettings settings = Settings();
    const SceneAssets assets = Assets();

    // At the first overlay draw: no depth test, no lighting, screen vertices, blending by the
    // picture's alpha, the orthographic projection.
    device.SetTransform(TransformState::World, MatrixTranslation(1, 2, 3));
    RenderHud(device, assets, state, settings, transforms);
    // Replaying only the state calls made before the first strip into a fresh device leaves its
    // tables holding exactly the state the first overlay was drawn with.
    RecordingDevice replay;
    for (const auto& r : device.log) {
        if (r.call == Call::DrawScreenStrip) break;
        if (r.call == Call::SetRenderState)
            replay.SetRenderState(static_cast<RenderState>(r.a), r.b);
        if (r.call == Call::SetTextureStageState)
            replay.SetTextureStageState(r.stage, static_cast<TextureStageState>(r.a), r.b);
        if (r.call == Call::SetTransform)
            replay.SetTransform(static_cast<TransformState>(r.a), r.matrix);
        if (r.call == Call::SetVertexFormat) replay.SetVertexFormat(r.a);
        if (r.call == Call::SetTexture) replay.SetTexture(r.stage, TextureHandle{r.a});
    }
    EXPECT_EQ(replay.renderStates[RenderState::ZEnable], 0u);
    EXPECT_EQ(replay.renderStates[RenderState::Lighting], 0u);
    EXPECT_EQ(replay.renderStates[RenderState::AlphaBlendEnable], 1u);
    EXPECT_EQ(replay.renderStates[RenderState::SrcBlend], dev::kBlendSrcAlpha);
    EXPECT_EQ(replay.renderStates[RenderState::DestBlend], dev::kBlendInvSrcAlpha);
    EXPECT_EQ(replay.StageStateOr(0, TextureStageState::AlphaOp, 0), dev::kTopSelectArg1);
    EXPECT_EQ(replay.StageStateOr(0, TextureStageState::AlphaArg1, 0), dev::kTaTexture);
    EXPECT_EQ(replay.StageStateOr(1, TextureStageState::AlphaOp, 0), dev::kTopDisable);
    EXPECT_EQ(replay.vertexFormat, dev::kFvfScreenVertex);
    EXPECT_EQ(replay.transforms[TransformState::World], MatrixIdentity());
    EXPECT_EQ(replay.transforms[TransformState::View], MatrixIdentity());
    EXPECT_EQ(replay.transforms[TransformState::Projection], MatrixOrthoLH(800, 600, 0, 1));
    EXPECT_EQ(replay.textures[0], assets.Logo1Texture);

    // Afterwards: scene mode from the live camera.
    EXPECT_EQ(device.renderStates[RenderState::ZEnable], 1u);
    EXPECT_EQ(device.renderStates[RenderState::Lighting], 1u);
    EXPECT_EQ(device.renderStates[RenderState::Ambient], 0x00969696u);
    EXPECT_EQ(device.transforms[TransformState::World], MatrixIdentity());
    EXPECT_EQ(device.transforms[TransformState::View], ViewOf(state.LiveCamera));
    EXPECT_EQ(device.transforms[TransformState::Projection], ScenePerspective(settings));
    EXPECT_EQ(transforms.ViewMatrix, ViewOf(state.LiveCamera));
    EXPECT_EQ(transforms.ProjectionMatrix, ScenePerspective(settings));
    EXPECT_EQ(transforms.WorldMatrix, MatrixIdentity());
}

TEST(Blend, TextureTimesDiffuseAlphaModulates) {
    RecordingDevice device;
    SetBlend(device, Blend::TextureTimesDiffuseAlpha);
    // Stage 0's alpha is the texture's alpha modulated by the diffuse alpha, and stage 1 is left
    // without a texture.
    EXPECT_EQ(device.StageStateOr(0, TextureStageState::AlphaOp, 0), dev::kTopModulate);
    EXPECT_EQ(device.StageStateOr(0, TextureStageState::AlphaArg2, 9), dev::kTaDiffuse);
    EXPECT_EQ(device.textures[1], kNoTexture);
}

// The visual bell: while it flashes, the marquee and both score windows of every cabinet drawn
// glow (their own material lit from within, their own pictures), the rest of the cabinet is as
// ever, and a brass frame lies round the whole screen; without it nothing of this is drawn.
TEST(Render, TheBellFlashLightsTheMarqueeAndWindowsAndFramesTheScreen) {
    // All four combinations of one or two cabinets, with and without the bell.
    for (const bool split : {false, true}) {
        for (const bool flash : {false, true}) {
            RecordingDevice device;
            GameState state;
            Transforms transforms;
            state.AttractMode = false;
            state.SplitMode = split;
            state.BellFlash = flash;
            state.match.P1DisplayImage = state.match.P2DisplayImage = 11;
            const SceneAssets assets = Assets(5);
            const GameSettings settings = Settings();
            Render(device, assets, state, settings, transforms);
            const std::string what = std::string(split ? "split" : "one cabinet") +
                                     (flash ? ", flashing" : ", no flash");

            // Each cabinet subset with the material in effect when it was drawn.
            MaterialRecord material;
            int glowing = 0, drawn = 0;
            for (const auto& r : device.log) {
                if (r.call == Call::SetMaterial) material = r.material;
                if (r.call != Call::DrawSubset || r.a != assets.CabinetMesh.id) continue;
                ++drawn;
                const int subset = static_cast<int>(r.b);
                const bool lit = subset == assets.P1DisplaySubset ||
                                 subset == assets.P2DisplaySubset || subset == assets.MarqueeSubset;
                MaterialRecord own = assets.CabinetMaterials[static_cast<std::size_t>(subset)];
                // The powers 0 to 5 from Assets make this check show that even a glowing subset
                // keeps its own material's other values, not some shared one.
                EXPECT_EQ(material.power, own.power) << what << ", subset " << subset;
                if (lit && flash) {
                    EXPECT_GE(material.emissive.r, 0.9f) << what << ", subset " << subset;
                    EXPECT_GE(material.emissive.g, 0.8f) << what << ", subset " << subset;
                    ++glowing;
                } else {
                    EXPECT_EQ(material, own) << what << ", subset " << subset;
                }
            }
            EXPECT_EQ(drawn, split ? 10 : 5) << what;
            // Subsets 1, 2 and 3 glow while the bell flashes: three per cabinet, six with two
            // cabinets.
            EXPECT_EQ(glowing, flash ? (split ? 6 : 3) : 0) << what;
            // The pictures stay the match's (the draw signal), only brighter.
            const auto cabinet = Of(SubsetDraws(device), assets.CabinetMesh);
            // In split mode the draws interleave, so this index lands on player 2's subset 1
            // rather than player 1's subset 2. With both images set to 11, either one must read
            // 211.
            EXPECT_EQ(cabinet[static_cast<std::size_t>(assets.P1DisplaySubset)].texture, 211u);

            // The frame: untextured strips in brass reaching the screen's corners.
            bool corners[4] = {};
            // Starting at 99 rather than 0 means a brass vertex drawn before any SetTexture fails
            // the untextured check.
            std::uint32_t texture = 99;
            for (const auto& r : device.log) {
                if (r.call == Call::SetTexture && r.stage == 0) texture = r.a;
                if (r.call != Call::DrawScreenStrip) continue;
                for (const ScreenVertex& v : r.vertices) {
                    if (v.colour != records_colour::kBrass) continue;
                    EXPECT_EQ(texture, 0u) << what;
                    // Corners are matched exactly against 0 and the resolution, so the frame has
                    // to reach the screen's edges on whole pixels.
                    const bool left = v.x == 0, top = v.y == 0;
                    const bool right = v.x == settings.ResWidth, bottom = v.y == settings.ResHeight;
                    if (left && top) corners[0] = true;
                    if (right && top) corners[1] = true;
                    if (right && bottom) corners[2] = true;
                    if (left && bottom) corners[3] = true;
                }
            }
            // All four corners must be reached while flashing, and none of them without the flash.
            for (bool corner : corners) EXPECT_EQ(corner, flash) << what;
        }
    }
}

}  // namespace
}  // namespace bw
