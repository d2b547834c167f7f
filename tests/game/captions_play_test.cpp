// Captions through the real frame loop in virtual time: a rank call's caption is drawn from the
// call for the sound's decoded length and no longer, the next cue ends it, the intro and the
// game over have theirs in attract mode, a call without a line has none (said once), and with
// captions off nothing is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/caption_station.h"
#include "app/records_station.h"
#include "match_rig.h"
#include "render/overlay_text.h"
#include "temp_folder.h"

namespace bw::test {
namespace {

constexpr std::int64_t kFrameUs = 16'667;

const char* const kCaptions =
    "intro.mp3 = Welcome to the cabinet.\n"
    "gameover.mp3 = Game over, partner.\n"
    "fast/fast1.mp3 = Lightning on the draw.\n"
    "medium/medium1.mp3 = Not bad.\n"
    "slow/slow1.mp3 = Too slow.\n";

struct CaptionBench {
    TempFolder folder;
    std::unique_ptr<MatchRig> rig;

    CaptionBench(bool captionsOn, const std::string& captions = kCaptions) {
        if (!captions.empty()) folder.File("sound fx/captions.txt", captions);
        RigOptions options{.withDevice = true, .programFolder = folder.Path()};
        options.options.captions = captionsOn;
        rig = std::make_unique<MatchRig>(options);
    }
    std::string Fx(const std::string& file) const {
        return (folder.Path() / "sound fx" / file).string();
    }
    bool HasText() { return rig->loop->Records().Frame()->overlay->HasText(); }
    // The caption's panel in the last frame: wood at the foot of the screen (the records'
    // panels end at 0.79 of the height).
    bool CaptionDrawn() const {
        for (const auto& call : rig->device.log)
            if (call.call == RecordingDevice::Call::DrawScreenStrip)
                for (const ScreenVertex& v : call.vertices)
                    if (v.colour == records_colour::kWood && v.y > 480 * 0.85f) return true;
        return false;
    }
    // One frame; whether it drew the caption.
    bool Frame() {
        rig->device.log.clear();
        rig->Frame();
        return CaptionDrawn();
    }
};

// From the frame after `start` holds (checked after each frame): how many frames drew the
// caption before the first that did not.
int FramesShown(CaptionBench& bench, const std::function<bool()>& start) {
    while (!start()) bench.Frame();
    int shown = 0;
    while (bench.Frame()) ++shown;
    return shown;
}

TEST(CaptionsPlay, ARankCallShowsItsCaptionForTheSoundsLengthAndNotWithCaptionsOff) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "captions on" : "captions off");
        CaptionBench bench(on);
        if (!bench.HasText()) GTEST_SKIP() << "no fonts";
        MatchRig& rig = *bench.rig;
        rig.sound.lengthsUs[bench.Fx("fast/fast1.mp3")] = 1'800'000;
        int drawnBeforeTheCall = 0;
        rig.StartGame(1);
        rig.P1ShootAfter(5);
        while (rig.LastTrace("rank").empty()) drawnBeforeTheCall += bench.Frame() ? 1 : 0;
        EXPECT_EQ(rig.LastTrace("rank"), "rank " + bench.Fx("fast/fast1.mp3"));
        EXPECT_EQ(drawnBeforeTheCall, 0);
        if (on) {
            const Caption* caption = rig.loop->Captions().Frame();
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->rank, DrawRank::Fast);
            EXPECT_EQ(caption->text, "Lightning on the draw.");
        }
        EXPECT_EQ(rig.match->State(), MatchState::DialShown);
        int shown = 0;
        while (bench.Frame()) ++shown;
        if (on) {
            // Called in the message step after a frame: drawn from the next frame for 1.8 s.
            EXPECT_NEAR(shown * kFrameUs, 1'800'000, kFrameUs);
        } else {
            EXPECT_EQ(shown, 0);
        }
        // Nothing more until the next call.
        int later = 0;
        while (rig.match->State() != MatchState::WaitingForFire) later += bench.Frame() ? 1 : 0;
        EXPECT_EQ(later, 0);
    }
}

// A call longer than the dial is shown ends at the next round's bell, the next cue on the
// channel; a coin ends the game-over call.
TEST(CaptionsPlay, TheNextCueEndsTheCaption) {
    CaptionBench bench(true);
    if (!bench.HasText()) GTEST_SKIP() << "no fonts";
    MatchRig& rig = *bench.rig;
    rig.sound.lengthsUs[bench.Fx("fast/fast1.mp3")] = 30'000'000;
    rig.StartGame(1);
    rig.P1ShootAfter(5);
    const int shown = FramesShown(bench, [&] { return !rig.LastTrace("rank").empty(); });
    EXPECT_EQ(rig.match->State(), MatchState::WaitingForFire);  // the next bell took it
    EXPECT_GT(shown * kFrameUs, 2'000'000);                     // the dial's two seconds

    rig.sound.lengthsUs[bench.Fx("gameover.mp3")] = 30'000'000;
    for (int round = 0; round < 10; ++round) rig.PlayRound(5);
    ASSERT_EQ(rig.match->State(), MatchState::Attract);
    EXPECT_TRUE(bench.Frame());
    EXPECT_EQ(rig.loop->Captions().Frame()->text, "Game over, partner.");
    EXPECT_EQ(rig.loop->Captions().Frame()->rank, std::nullopt);
    rig.KeyUp(kKeyCoin);
    EXPECT_FALSE(bench.Frame());
}

// The intro at start has no decoded length on the stand-in: it stays for a reading time.
TEST(CaptionsPlay, TheIntroWithoutALengthStaysForAReadingTime) {
    CaptionBench bench(true);
    if (!bench.HasText()) GTEST_SKIP() << "no fonts";
    int shown = 0;
    while (bench.Frame()) ++shown;
    const std::int64_t reading =
        kCaptionReadingUs +
        kCaptionUsPerLetter * std::int64_t{sizeof "Welcome to the cabinet." - 1};
    EXPECT_NEAR(shown * kFrameUs, reading, 2 * kFrameUs);
}

// A call with no line, or no file at all: no caption, and one line on standard error naming the
// file, however often the call is made.
TEST(CaptionsPlay, ACallWithoutALineShowsNoneAndIsSaidOnce) {
    const struct {
        const char* name;
        std::string file;
        const char* says;
    } cases[] = {{"no line", "intro.mp3 = Hello.\n", "has no line for \"fast/fast1.mp3\""},
                 {"no file", "", "is missing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        CaptionBench bench(true, c.file);
        if (!bench.HasText()) {
            testing::internal::GetCapturedStderr();
            GTEST_SKIP() << "no fonts";
        }
        MatchRig& rig = *bench.rig;
        rig.StartGame(1);
        int drawn = 0;
        for (int round = 0; round < 3; ++round) {
            rig.P1ShootAfter(5);
            while (rig.match->State() != MatchState::WaitingForFire) drawn += bench.Frame() ? 1 : 0;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(drawn, 0);
        const std::string captionsFile =
            (bench.folder.Path() / "sound fx" / "captions.txt").string();
        std::size_t lines = 0;
        for (std::size_t at = err.find(captionsFile); at != std::string::npos;
             at = err.find(captionsFile, at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace bw::test
