// Controllers playing the match: SDL's virtual joysticks in this process, read by the real SDL
// event source on the virtual clock and handed to the real frame loop (MatchRig). A bound input
// acts exactly as the key it stands for.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/controller_input.h"
#include "match_rig.h"
#include "platform/sdl/sdl_event_source.h"

namespace bw {
namespace {

using test::MatchRig;
using Log = std::vector<std::string>;
using Kind = ControllerInputKind;

std::int16_t Code(int slot, Kind kind, int index) {
    return *EncodeControllerInput(ControllerInput{slot, kind, index});
}

// A device as the system would list it.
enum class Model { Encoder, OtherEncoder, Gamepad };

SDL_Joystick* PlugIn(Model model) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    if (model == Model::Gamepad) {
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;  // SDL maps it as a controller
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Gamepad";
    } else {
        desc.type = SDL_JOYSTICK_TYPE_ARCADE_STICK;  // no mapping: a plain joystick
        desc.naxes = 2;
        desc.nbuttons = 12;
        desc.nhats = 1;
        desc.name = model == Model::Encoder ? "Test Encoder" : "Other Encoder";
    }
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    return SDL_JoystickOpen(index);
}

void UnplugDevice(SDL_Joystick* joystick) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    SDL_JoystickClose(joystick);
}

// The bench cabinet with controllers: SDL's joystick systems on for the test, a real SDL event
// source on the rig's virtual clock, and its controller events delivered into the frame.
struct PadRig {
    PadRig() {
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        sdl = std::make_unique<SdlEventSource>(rig.clock);
    }
    ~PadRig() {
        for (SDL_Joystick* pad : pads)
            if (pad) UnplugDevice(pad);
        Deliver();
        sdl.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    MatchRig rig;
    std::unique_ptr<SdlEventSource> sdl;
    std::vector<SDL_Joystick*> pads;  // by plug order, null once unplugged
    std::vector<InputEvent> delivered;

    int Plug(Model model) {
        pads.push_back(PlugIn(model));
        Deliver();
        return static_cast<int>(pads.size()) - 1;
    }
    void Unplug(int pad) {
        UnplugDevice(pads[static_cast<std::size_t>(pad)]);
        pads[static_cast<std::size_t>(pad)] = nullptr;
        Deliver();
    }
    SDL_Joystick* Pad(int pad) { return pads[static_cast<std::size_t>(pad)]; }

    // What SDL has now, through the real event source; controller events go into the script.
    void Deliver() {
        InputEvent e;
        while (sdl->Poll(e)) {
            if (e.kind != EventKind::Controller) continue;
            delivered.push_back(e);
            rig.windows.Script().Push(e);
        }
    }
    // One frame in which change() moves the controls.
    void Frame(const std::function<void()>& change) {
        rig.Frame([&] {
            change();
            Deliver();
        });
    }
    void Button(int pad, int button, bool down) {
        Frame([&] { SDL_JoystickSetVirtualButton(Pad(pad), button, down ? 1 : 0); });
    }
    void Click(int pad, int button) {
        Button(pad, button, true);
        Button(pad, button, false);
    }
};

// Every kind of input reaches the match as its encoded code, pressed and released.
TEST(ControllerEvents, EachKindOfInputArrivesAsItsCodeWithTheClockOfItsReading) {
    PadRig p;
    const int encoder = p.Plug(Model::Encoder);
    const int gamepad = p.Plug(Model::Gamepad);
    // A trigger rests at the low end of its travel.
    SDL_JoystickSetVirtualAxis(p.Pad(gamepad), SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    p.Deliver();
    struct Row {
        const char* what;
        std::function<void(bool)> move;
        std::vector<std::pair<std::int16_t, bool>> events;  // code, down
    };
    const std::vector<Row> rows = {
        {"joystick button 3",
         [&](bool on) { SDL_JoystickSetVirtualButton(p.Pad(encoder), 2, on); },
         {{Code(0, Kind::Button, 2), true}}},
        {"hat up",
         [&](bool on) { SDL_JoystickSetVirtualHat(p.Pad(encoder), 0, on ? SDL_HAT_UP : 0); },
         {{Code(0, Kind::Hat, 0), true}}},
        {"axis 2 pushed past half way down",
         [&](bool on) { SDL_JoystickSetVirtualAxis(p.Pad(encoder), 1, on ? -20000 : 0); },
         {{Code(0, Kind::AxisMinus, 1), true}}},
        {"controller B",
         [&](bool on) {
             SDL_JoystickSetVirtualButton(p.Pad(gamepad), SDL_CONTROLLER_BUTTON_B, on);
         },
         {{Code(1, Kind::PadButton, SDL_CONTROLLER_BUTTON_B), true}}},
        {"controller right trigger",
         [&](bool on) {
             SDL_JoystickSetVirtualAxis(p.Pad(gamepad), SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                                        on ? 32767 : -32768);
         },
         {{Code(1, Kind::PadAxisPlus, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), true}}},
    };
    for (const Row& row : rows) {
        p.delivered.clear();
        p.rig.clock.AdvanceUs(1234);
        const std::int64_t pressedAt = p.rig.clock.NowUs();
        row.move(true);
        p.Deliver();
        ASSERT_EQ(p.delivered.size(), 1u) << row.what;
        EXPECT_EQ(p.delivered[0].code, row.events[0].first) << row.what;
        EXPECT_TRUE(p.delivered[0].down) << row.what;
        EXPECT_EQ(p.delivered[0].timeUs, pressedAt) << row.what;
        EXPECT_EQ(p.delivered[0].windowId, 0u) << row.what;
        row.move(false);
        p.Deliver();
        ASSERT_EQ(p.delivered.size(), 2u) << row.what;
        EXPECT_EQ(p.delivered[1].code, row.events[0].first) << row.what;
        EXPECT_FALSE(p.delivered[1].down) << row.what;
    }
}

TEST(ControllerEvents, AnAxisMovedWithinHalfWayOrAHatTurningSendNoStrayPresses) {
    PadRig p;
    const int encoder = p.Plug(Model::Encoder);
    p.delivered.clear();
    SDL_JoystickSetVirtualAxis(p.Pad(encoder), 0, 16000);  // under half way
    p.Deliver();
    EXPECT_TRUE(p.delivered.empty());
    // From one end to the other: the first side is let go before the second is pressed.
    SDL_JoystickSetVirtualAxis(p.Pad(encoder), 0, -32768);
    p.Deliver();
    SDL_JoystickSetVirtualAxis(p.Pad(encoder), 0, 32767);
    p.Deliver();
    // A hat from up to right: up is let go, right pressed.
    SDL_JoystickSetVirtualHat(p.Pad(encoder), 0, SDL_HAT_UP);
    p.Deliver();
    SDL_JoystickSetVirtualHat(p.Pad(encoder), 0, SDL_HAT_RIGHT);
    p.Deliver();
    std::vector<std::pair<std::int16_t, bool>> got;
    for (const InputEvent& e : p.delivered) got.emplace_back(e.code, e.down);
    const std::vector<std::pair<std::int16_t, bool>> want = {
        {Code(0, Kind::AxisMinus, 0), true}, {Code(0, Kind::AxisMinus, 0), false},
        {Code(0, Kind::AxisPlus, 0), true},  {Code(0, Kind::Hat, 0), true},
        {Code(0, Kind::Hat, 0), false},      {Code(0, Kind::Hat, 1), true},
    };
    EXPECT_EQ(got, want);
}

// Each action bound to a controller input, with the key rules: gun actions and the view on
// press, coin, start and exit on release.
struct BoundPad : ::testing::Test {
    PadRig p;
    int pad = 0;
    void SetUp() override {
        pad = p.Plug(Model::Encoder);
        GameSettings& s = p.rig.settings;
        s.KeyP1Cock = Code(0, Kind::Button, 0);
        s.KeyP1Fire = Code(0, Kind::Button, 1);
        s.KeyCoinUp = Code(0, Kind::Button, 2);
        s.KeyStart1 = Code(0, Kind::Button, 3);
        s.KeyViewChange = Code(0, Kind::Hat, 0);
        s.KeyExit = Code(0, Kind::AxisMinus, 1);
    }
    void StartGame() {
        p.Click(pad, 2);
        p.Click(pad, 3);
        p.rig.RunUntilState(MatchState::WaitingForFire);
        p.rig.sound.Take();
    }
};

TEST_F(BoundPad, CoinAndStartActOnReleaseAndStartSpendsTheCredit) {
    p.Button(pad, 2, true);
    EXPECT_EQ(p.rig.state.match.Credits, 0);  // not on the press
    p.Button(pad, 2, false);
    EXPECT_EQ(p.rig.state.match.Credits, 1);
    p.Button(pad, 3, true);
    EXPECT_TRUE(p.rig.state.AttractMode);
    p.Button(pad, 3, false);
    EXPECT_FALSE(p.rig.state.AttractMode);
    EXPECT_EQ(p.rig.state.match.Credits, 0);
    EXPECT_EQ(p.rig.state.match.PlayerCount, 1);
}

TEST_F(BoundPad, StartWithoutACreditDoesNothing) {
    p.Click(pad, 3);
    EXPECT_TRUE(p.rig.state.AttractMode);
}

TEST_F(BoundPad, CockAndFireActOnPressWithTheirCues) {
    StartGame();
    p.Button(pad, 1, true);  // fire before cock: nothing
    p.Button(pad, 1, false);
    EXPECT_FALSE(p.rig.state.P1Fired);
    p.Button(pad, 0, true);
    EXPECT_TRUE(p.rig.state.P1Cocked);
    p.Button(pad, 1, true);
    EXPECT_TRUE(p.rig.state.P1Fired);
    const Log log = p.rig.sound.Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "PlayMP3(3)"), log.end());  // cock cue
    EXPECT_NE(std::find(log.begin(), log.end(), "PlayMP3(4)"), log.end());  // shot cue
    EXPECT_NE(p.rig.LastTrace("shot").find("p1=1"), std::string::npos);
}

TEST_F(BoundPad, TheHatChangesTheViewOnPressOnly) {
    StartGame();
    const View before = p.rig.state.ViewName;
    p.Frame([&] { SDL_JoystickSetVirtualHat(p.Pad(pad), 0, SDL_HAT_UP); });
    p.rig.Frames(120);  // the pan to the new view
    const View after = p.rig.state.ViewName;
    EXPECT_NE(after, before);
    p.Frame([&] { SDL_JoystickSetVirtualHat(p.Pad(pad), 0, SDL_HAT_CENTERED); });
    p.rig.Frames(120);
    EXPECT_EQ(p.rig.state.ViewName, after);
}

TEST_F(BoundPad, TheExitAxisEndsTheProgramWhenLetGo) {
    StartGame();
    p.Frame([&] { SDL_JoystickSetVirtualAxis(p.Pad(pad), 1, -32768); });
    EXPECT_EQ(p.rig.exitKeyCalls, 0);
    p.Frame([&] { SDL_JoystickSetVirtualAxis(p.Pad(pad), 1, 0); });
    EXPECT_EQ(p.rig.exitKeyCalls, 1);
}

TEST_F(BoundPad, NothingActsWhileTheMainWindowHasNotTheFocus) {
    static_cast<HeadlessWindow*>(p.rig.loop->MainWindow())->focused = false;
    p.Click(pad, 2);
    EXPECT_EQ(p.rig.state.match.Credits, 0);
    static_cast<HeadlessWindow*>(p.rig.loop->MainWindow())->focused = true;
    p.Click(pad, 2);
    EXPECT_EQ(p.rig.state.match.Credits, 1);
}

// Unplugged after the bell and back in the same round: its bindings work again.
TEST_F(BoundPad, UnpluggedMidRoundAndBackItPlaysOn) {
    StartGame();
    p.Button(pad, 0, true);  // cocked
    p.Unplug(pad);
    p.rig.Frames(10);
    EXPECT_EQ(p.rig.match->State(), MatchState::WaitingForFire);
    EXPECT_TRUE(p.rig.state.P1Cocked);
    EXPECT_FALSE(p.rig.state.P1Fired);
    const int back = p.Plug(Model::Encoder);
    p.Button(back, 1, true);
    EXPECT_TRUE(p.rig.state.P1Fired);
}

// Two identical encoders, one per player: each keeps its pad number when one is unplugged and
// plugged in again, whichever it is, and a different device plugged in meanwhile takes a
// new number.
TEST(TwoIdenticalPads, KeepTheirOrderAcrossUnplugging) {
    for (int unplugged : {0, 1}) {
        PadRig p;
        GameSettings& s = p.rig.settings;
        s.KeyCoinUp = Code(0, Kind::Button, 0);  // only pad 1 inserts coins
        s.KeyStart2 = Code(1, Kind::Button, 0);  // only pad 2 starts
        std::vector<int> pads = {p.Plug(Model::Encoder), p.Plug(Model::Encoder)};
        p.Unplug(pads[static_cast<std::size_t>(unplugged)]);
        const int other = p.Plug(Model::OtherEncoder);  // takes pad 3, not the free slot
        pads[static_cast<std::size_t>(unplugged)] = p.Plug(Model::Encoder);
        p.Click(other, 0);
        EXPECT_EQ(p.rig.state.match.Credits, 0) << unplugged;
        p.Click(pads[1], 0);  // start with no credit: nothing
        p.Click(pads[0], 0);
        EXPECT_EQ(p.rig.state.match.Credits, 1) << unplugged;
        p.Click(pads[0], 0);
        p.Click(pads[1], 0);
        EXPECT_EQ(p.rig.state.match.PlayerCount, 2) << unplugged;
        EXPECT_FALSE(p.rig.state.AttractMode) << unplugged;
    }
}

}  // namespace
}  // namespace bw
