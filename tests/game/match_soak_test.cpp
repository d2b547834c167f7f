// A thousand whole games with a scripted player in virtual time (BW_SOAK_GAMES overrides the
// count). After every frame: image indices in 0..11, scores at most 10, RoundsLeft in 0..10,
// and only the timers of the current state running.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "match_rig.h"

namespace bw {
namespace {

using test::MatchRig;

int SoakGames() {
    if (const char* env = std::getenv("BW_SOAK_GAMES")) {
        const int n = std::atoi(env);
        if (n > 0) return n;
    }
    return 1000;
}

std::string CheckInvariants(const MatchRig& rig) {
    const MatchRecord& m = rig.state.match;
    for (std::int16_t image : {m.P1DisplayImage, m.P2DisplayImage, m.MarqueeImage})
        if (image < 0 || image > 11) return "image index " + std::to_string(image);
    if (m.P1Score < 0 || m.P1Score > 10 || m.P2Score < 0 || m.P2Score > 10)
        return "score " + std::to_string(m.P1Score) + ":" + std::to_string(m.P2Score);
    if (m.RoundsLeft < 0 || m.RoundsLeft > 10) return "RoundsLeft " + std::to_string(m.RoundsLeft);
    if (m.Credits < 0) return "Credits " + std::to_string(m.Credits);
    if (rig.state.NeedleValue > 107.0f || rig.state.NeedleValue < -107.0f / 60.0f - 1e-3f)
        return "NeedleValue " + std::to_string(rig.state.NeedleValue);
    return test::CheckTimers(*rig.match, rig.state);
}

// What the scripted players do in a round, in frames after the bell.
struct RoundPlan {
    int p1EarlyFire, p1Cock, p1Fire, p2Cock, p2Fire;  // -1: never
    bool p1Mouse, p2Mouse;
};

TEST(MatchSoak, WholeGamesKeepTheirInvariants) {
    const int games = SoakGames();
    MatchRig rig(/*withTrace=*/false, /*withDevice=*/false);
    rig.sound.record = false;
    std::mt19937 rng(20261212u);
    auto chance = [&](int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(rng) == 1; };
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    std::string fault;
    long faultFrame = -1;
    rig.afterFrame = [&] {
        if (!fault.empty()) return;
        fault = CheckInvariants(rig);
        if (!fault.empty()) faultFrame = rig.frames;
    };

    int started = 0, gameOvers = 0, restarts = 0;
    RoundPlan plan{};
    int sinceBell = 0;
    long framesInState = 0;
    MatchState last = rig.match->State();

    while ((started < games || rig.match->State() != MatchState::Attract) && fault.empty()) {
        const MatchState state = rig.match->State();
        rig.Frame([&] {
            Match& m = *rig.match;
            // Cabinet keys, any time. A start that takes a credit begins a game; one taken
            // during a last return pan ends the old game without its game-over steps.
            auto start = [&](std::int16_t key, std::int16_t shift) {
                if (started >= games) return;
                const auto before = rig.state.match.Credits;
                m.OnKeyUp(key, shift);
                if (rig.state.match.Credits == before) return;
                ++started;
                if (state == MatchState::ReturnPan) ++restarts;
            };
            if (state == MatchState::Attract && chance(20)) {
                if (rig.state.match.Credits == 0 || chance(4)) m.OnKeyUp(test::kKeyCoin, 0);
                start(chance(2) ? test::kKeyStart2 : test::kKeyStart1, chance(30) ? 1 : 0);
            }
            if (state != MatchState::Attract && chance(5000)) m.OnKeyUp(test::kKeyCoin, 0);
            if (state != MatchState::Attract && chance(300))
                start(chance(2) ? test::kKeyStart2 : test::kKeyStart1, 0);
            if (chance(400)) m.OnKeyDown(test::kKeyView, 0);

            // The guns, from the bell on.
            if (state != MatchState::WaitingForFire) return;
            auto act = [&](bool mouse, std::int16_t key, std::int16_t button) {
                if (mouse) {
                    rig.mouse.PushButton(button, true);
                    rig.mouse.PushButton(button, false);
                    m.DrainMouseButtons();
                } else {
                    m.OnKeyDown(key, 0);
                }
            };
            if (sinceBell == plan.p1EarlyFire)
                act(plan.p1Mouse, test::kKeyP1Fire, test::kBtnP1Fire);
            if (sinceBell == plan.p1Cock) act(plan.p1Mouse, test::kKeyP1Cock, test::kBtnP1Cock);
            if (sinceBell == plan.p1Fire) act(plan.p1Mouse, test::kKeyP1Fire, test::kBtnP1Fire);
            if (sinceBell == plan.p2Cock) act(plan.p2Mouse, test::kKeyP2Cock, test::kBtnP2Cock);
            if (sinceBell == plan.p2Fire) act(plan.p2Mouse, test::kKeyP2Fire, test::kBtnP2Fire);
            // A held cock key repeats now and then.
            if (sinceBell > plan.p1Cock && plan.p1Cock >= 0 && chance(8))
                m.OnKeyDown(test::kKeyP1Cock, 0);
        });
        ++sinceBell;

        const MatchState now = rig.match->State();
        if (now != last) {
            framesInState = 0;
            if (now == MatchState::WaitingForFire) {
                sinceBell = 0;
                // Player 1 always shoots within 90 frames; sometimes fires before cocking.
                plan.p1Cock = between(0, 60);
                plan.p1EarlyFire = chance(5) ? between(0, plan.p1Cock) : -1;  // no effect
                plan.p1Fire = plan.p1Cock + between(0, 30);
                plan.p2Cock = between(0, 60);
                plan.p2Fire = plan.p2Cock + between(0, 30);
                plan.p1Mouse = chance(2);
                plan.p2Mouse = chance(2);
            }
            if (now == MatchState::Attract) ++gameOvers;
            last = now;
        } else if (++framesInState > 20'000) {
            fault = "stuck in " + std::string(MatchStateName(now));
        }
    }
    EXPECT_EQ(fault, "") << "at frame " << faultFrame;
    EXPECT_EQ(started, games);
    EXPECT_EQ(gameOvers + restarts, started);
    EXPECT_GT(restarts, 0);
    std::printf("soak: %d games, %d game overs, %d restarts, %ld frames\n", started, gameOvers,
                restarts, rig.frames);
}

}  // namespace
}  // namespace bw
