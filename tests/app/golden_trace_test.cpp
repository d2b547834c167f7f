// The golden trace: a scripted evening at the cabinet (a two-player game, the operator's menu,
// then a one-player game) played through the real loop on the real scene in virtual time, with
// every trace line, every sound channel call and every device call written down in order. Any
// change to what the game does shows up here, down to the microsecond; a change that only
// renames or moves code must leave the trace as it is.
//
// Device calls are many (every matrix of every frame), so the golden file keeps a digest of
// each run of them between two other lines; on a mismatch the test writes the whole trace,
// calls spelled out, beside itself in the build folder. BW_UPDATE_GOLDEN=1 writes a new golden
// file: do that only for a change meant to alter what the game does, and say so in the commit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "match_rig.h"
#include "menu_keys.h"

namespace bw {
namespace {

using test::MatchRig;
using test::RigOptions;

class GoldenTrace {
public:
    std::vector<std::string> lines;  // what the golden file holds
    std::string spelledOut;          // the same, device calls in full

    // Attach to the rig's clock and device once they exist.
    void Follow(MatchRig& rig) {
        rig_ = &rig;
        rig.device.recording = true;  // the start-up's calls are the first to be written
    }
    void Line(std::string what) {
        FlushDevice();
        // The checkout's own folder is no part of what the game did.
        for (std::size_t at; (at = what.find(BW_GAME_DATA)) != std::string::npos;)
            what.replace(at, std::string_view(BW_GAME_DATA).size(), "<data>");
        const std::string line = Stamp() + " " + what;
        lines.push_back(line);
        spelledOut += line + "\n";
    }
    void FlushDevice() {
        if (rig_ == nullptr || rig_->device.log.empty()) return;
        std::uint64_t digest = 1469598103934665603ull;  // FNV-1a
        for (const RecordingDevice::Record& record : rig_->device.log) {
            const std::string text = Spell(record);
            spelledOut += "    " + text + "\n";
            for (const char c : text) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        char line[96];
        std::snprintf(line, sizeof line, "%s device calls=%zu digest=%016llx", Stamp().c_str(),
                      rig_->device.log.size(), static_cast<unsigned long long>(digest));
        lines.emplace_back(line);
        spelledOut += std::string(line) + "\n";
        rig_->device.ClearLog();
    }

private:
    MatchRig* rig_ = nullptr;

    std::string Stamp() const { return rig_ ? std::to_string(rig_->clock.NowUs()) : "start"; }

    // Five significant digits: the same picture, whatever order a refactored sum is taken in.
    static void Put(std::ostringstream& out, float v) {
        char text[24];
        std::snprintf(text, sizeof text, " %.5g", static_cast<double>(v) + 0.0);
        out << (std::string(text) == " -0" ? " 0" : text);
    }
    static void Put(std::ostringstream& out, const ColourValue& c) {
        for (float v : {c.r, c.g, c.b, c.a}) Put(out, v);
    }
    static void Put(std::ostringstream& out, const Vector3& v) {
        for (float f : {v.x, v.y, v.z}) Put(out, f);
    }
    static std::string Spell(const RecordingDevice::Record& r) {
        std::ostringstream out;
        out << static_cast<int>(r.call) << " " << r.a << " " << r.b << " " << r.stage;
        using Call = RecordingDevice::Call;
        switch (r.call) {
            case Call::SetTransform:
                for (const auto& row : r.matrix.m)
                    for (float v : row) Put(out, v);
                break;
            case Call::SetMaterial:
                Put(out, r.material.diffuse);
                Put(out, r.material.ambient);
                Put(out, r.material.specular);
                Put(out, r.material.emissive);
                Put(out, r.material.power);
                break;
            case Call::SetLight: {
                const LightRecord& l = r.light;
                out << " type " << static_cast<int>(l.type);
                Put(out, l.diffuse);
                Put(out, l.specular);
                Put(out, l.ambient);
                Put(out, l.position);
                Put(out, l.direction);
                for (float v : {l.range, l.falloff, l.attenuation0, l.attenuation1,
                                l.attenuation2, l.theta, l.phi})
                    Put(out, v);
                break;
            }
            case Call::DrawScreenStrip:
                for (const ScreenVertex& v : r.vertices) {
                    out << " |";
                    for (float f : {v.x, v.y, v.z, v.rhw, v.tu, v.tv, v.tu2, v.tv2}) Put(out, f);
                    out << " " << v.colour << " " << v.specular;
                }
                break;
            default:
                break;
        }
        return out.str();
    }
};

// A lone shot in a two-player round waits a tick for the other player's: the round ends first,
// then the frames run on to the next bell or the game's end.
void UntilTheNextBell(MatchRig& rig) {
    rig.RunUntil([&] { return rig.match->State() != MatchState::WaitingForFire; });
    rig.RunUntil([&] {
        return rig.match->State() == MatchState::WaitingForFire ||
               rig.match->State() == MatchState::Attract;
    });
}

// Player 1 and player 2 shoot a round: each after their own number of frames from the bell
// (0: does not shoot), then the frames run on to the next bell or the game's end.
void TwoPlayerRound(MatchRig& rig, int p1Frames, int p2Frames) {
    for (int frame = 1; frame <= std::max(p1Frames, p2Frames); ++frame) {
        rig.Frame([&] {
            if (frame == p1Frames) {
                rig.PushKey(test::kKeyP1Cock, true);
                rig.PushKey(test::kKeyP1Fire, true);
            }
            if (frame == p2Frames) {
                rig.PushKey(test::kKeyP2Cock, true);
                rig.PushKey(test::kKeyP2Fire, true);
            }
        });
    }
    rig.Frame([&] {
        for (std::int16_t key :
             {test::kKeyP1Cock, test::kKeyP1Fire, test::kKeyP2Cock, test::kKeyP2Fire})
            rig.PushKey(key, false);
    });
    UntilTheNextBell(rig);
}

// Player 1 with the mouse: right button cocks, left fires.
void OnePlayerRoundWithTheMouse(MatchRig& rig, int frames) {
    rig.Frames(frames);
    rig.Mouse(test::kBtnP1Cock, true);
    rig.Mouse(test::kBtnP1Fire, true);
    rig.Mouse(test::kBtnP1Fire, false);
    rig.Mouse(test::kBtnP1Cock, false);
    UntilTheNextBell(rig);
}

std::vector<std::string> PlayTheEvening(std::string& spelledOut) {
    GoldenTrace golden;
    RigOptions options{.withTrace = false,
                       .withDevice = true,
                       .programFolder = BW_GAME_DATA,
                       .realScene = true,
                       .traceEcho =
                           [&](std::string_view event, std::string_view detail) {
                               golden.Line("trace " + std::string(event) + " " +
                                           std::string(detail));
                           },
                       .soundEcho = [&](const std::string& call) { golden.Line("sound " + call); }};
    options.options.attractSounds = true;
    MatchRig rig(options);
    golden.Follow(rig);

    rig.Frames(90);
    // Two players: two coins, start, ten rounds of every kind of finish.
    rig.KeyUp(test::kKeyCoin);
    rig.KeyUp(test::kKeyCoin);
    rig.KeyUp(test::kKeyStart2);
    rig.RunUntilState(MatchState::WaitingForFire);
    const int rounds[10][2] = {{12, 20}, {20, 12}, {9, 9}, {15, 0}, {0, 14},
                               {30, 31}, {7, 40}, {25, 8}, {11, 13}, {16, 16}};
    for (const auto& round : rounds) TwoPlayerRound(rig, round[0], round[1]);
    EXPECT_EQ(rig.match->State(), MatchState::Attract);
    rig.KeyUp(test::kKeyView);
    rig.Frames(240);

    // The operator's menu: the sound test, a game setting changed and back, the counts.
    test::Press(rig, test::kKeyF2);
    test::ChooseLine(rig, "Sound test");
    test::ChooseLine(rig, "Shot");
    test::ChooseLine(rig, "Fast call");
    test::MoveTo(rig, "Announcer volume");
    test::Press(rig, test::kKeyRight);
    test::Press(rig, test::kKeyEscape);
    test::ChooseLine(rig, "Game settings");
    test::ChooseLine(rig, "Free play");
    test::ChooseLine(rig, "Free play");
    test::Press(rig, test::kKeyEscape);
    test::ChooseLine(rig, "Bookkeeping");
    rig.Frames(30);
    test::Press(rig, test::kKeyEscape);
    test::Press(rig, test::kKeyEscape);
    rig.Frames(60);

    // One player, keys for five rounds and the mouse for five.
    rig.KeyUp(test::kKeyCoin);
    rig.KeyUp(test::kKeyStart1);
    rig.RunUntilState(MatchState::WaitingForFire);
    for (int round = 0; round < 5; ++round) {
        rig.P1ShootAfter(10 + 3 * round);
        rig.Frame([&] {
            rig.PushKey(test::kKeyP1Cock, false);
            rig.PushKey(test::kKeyP1Fire, false);
        });
        UntilTheNextBell(rig);
    }
    for (int round = 0; round < 5; ++round) OnePlayerRoundWithTheMouse(rig, 14 + round);
    EXPECT_EQ(rig.match->State(), MatchState::Attract);
    rig.Frames(300);
    golden.FlushDevice();
    spelledOut = golden.spelledOut;
    return golden.lines;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << "\n";
}

TEST(GoldenTrace, AnEveningAtTheCabinetPlaysExactlyAsRecorded) {
    const std::string goldenFile = std::string(BW_GOLDEN_DIR) + "/evening_at_the_cabinet.trace";
    std::string spelledOut;
    const std::vector<std::string> actual = PlayTheEvening(spelledOut);
    ASSERT_GT(actual.size(), 500u);

    if (const char* update = std::getenv("BW_UPDATE_GOLDEN"); update && *update == '1') {
        WriteLines(goldenFile, actual);
        GTEST_SKIP() << "wrote " << goldenFile;
    }
    const std::vector<std::string> expected = ReadLines(goldenFile);
    if (actual == expected) return;
    WriteLines("golden_actual.trace", actual);
    std::ofstream("golden_actual_spelled_out.trace") << spelledOut;
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    ADD_FAILURE() << "the evening went otherwise from line " << at + 1 << " of " << goldenFile
                  << "\n  expected: " << (at < expected.size() ? expected[at] : "(the end)")
                  << "\n  actual:   " << (at < actual.size() ? actual[at] : "(the end)")
                  << "\nThe whole trace is in golden_actual.trace in the test's build folder, "
                     "device calls spelled out in golden_actual_spelled_out.trace.";
}

}  // namespace
}  // namespace bw
