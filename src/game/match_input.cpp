// The players' keys and mouse buttons. Gun actions and the view change act on key-down,
// start, coin and exit on key-up; a mouse button becomes the key-down of the key bound to
// the same action, so keys and buttons share one set of rules.
#include <array>

#include "core/buffered_mouse.h"
#include "core/clock.h"
#include "core/sound_channels.h"
#include "game/camera_control.h"
#include "game/gun_buttons.h"
#include "game/match.h"
#include "settings/game_settings.h"

namespace bw {

// The handled input's time stamp; without one (a handler called directly), now.
std::int64_t Match::InputTime() const {
    if (inputTimeUs_ != kNoTime) return inputTimeUs_;
    return clock_ != nullptr ? clock_->NowUs() : 0;
}

std::int64_t Match::StepTime() const {
    return clock_->NowUs();
}

// Only the first row whose key matches is tried; its guard alone decides. A held key's
// auto-repeat arrives here again and repeats the action (the guards do not look at the flag
// the action sets). Codes are compared as they are, 0 included (a mouse button whose key
// setting is 0 passes 0 here).
void Match::OnKeyDown(std::int16_t code, std::int16_t /*shift*/) {
    const bool inRound = !game_.AttractMode && game_.WaitingForFire;
    const bool twoPlayers = game_.match.PlayerCount == 2;
    if (code == settings_.KeyP1Cock) {
        if (!inRound) return;
        game_.P1Cocked = true;
        if (settings_.SoundFxOn) {
            sound_.RewindMP3(Channel::P1Cock);
            sound_.PlayMP3(Channel::P1Cock);
        }
        // The camera turns up while cocking; ViewName stays, so the return pan goes back.
        if (game_.ViewName == View::P1Down || game_.ViewName == View::P1Top)
            cameras_.PanTo(View::P1Up);
    } else if (code == settings_.KeyP2Cock) {
        if (!inRound || !twoPlayers) return;
        game_.P2Cocked = true;
        if (settings_.SoundFxOn) {
            sound_.RewindMP3(Channel::P2Cock);
            sound_.PlayMP3(Channel::P2Cock);
        }
    } else if (code == settings_.KeyP1Fire) {
        if (!inRound || !game_.P1Cocked) return;
        if (!game_.P1Fired) p1FireUs_ = InputTime();  // an auto-repeat keeps the first fire
        game_.P1Fired = true;
        if (settings_.SoundFxOn) {
            sound_.RewindMP3(Channel::P1Shot);
            sound_.PlayMP3(Channel::P1Shot);
        }
    } else if (code == settings_.KeyP2Fire) {
        if (!inRound || !twoPlayers || !game_.P2Cocked) return;
        if (!game_.P2Fired) p2FireUs_ = InputTime();
        game_.P2Fired = true;
        if (settings_.SoundFxOn) {
            sound_.RewindMP3(Channel::P2Shot);
            sound_.PlayMP3(Channel::P2Shot);
        }
    } else if (code == settings_.KeyViewChange) {
        if (game_.AttractMode) return;
        cameras_.CycleView();
    }
}

// A key released while Shift, Ctrl or Alt is held arrives as the modifier state (1 to 7),
// which no ordinary key has: it triggers nothing.
void Match::OnKeyUp(std::int16_t code, std::int16_t shift) {
    if (shift != 0) code = shift;
    if (code == settings_.KeyStart1) {
        RequestStart(1);
    } else if (code == settings_.KeyStart2) {
        RequestStart(2);
    } else if (code == settings_.KeyCoinUp) {
        InsertCoin();
    } else if (code == settings_.KeyExit) {
        if (exitKeyAction_) exitKeyAction_();
    }
}

// Presses and releases both arrive here; the flag checks make the release after a press that
// took effect do nothing.
void Match::MouseButtonAction(std::int16_t button) {
    if (game_.AttractMode || !game_.WaitingForFire) return;
    const std::optional<GunPress> gun = GunOfButton(settings_, button);
    if (!gun) return;
    const bool p1 = gun->player == 1;
    if (gun->action == GunAction::Fire) {
        if (!(p1 ? game_.P1Fired : game_.P2Fired))
            OnKeyDown(p1 ? settings_.KeyP1Fire : settings_.KeyP2Fire, 0);
    } else if (!(p1 ? game_.P1Cocked : game_.P2Cocked)) {
        OnKeyDown(p1 ? settings_.KeyP1Cock : settings_.KeyP2Cock, 0);
    }
}

// Runs in the message step, in arrival order with the keys and timers of that step. It does
// not process further messages itself: the event pump goes on with them after it returns.
// A read failure (mouse not acquired) drops this call's events.
void Match::DrainMouseButtons() {
    if (mouse_ == nullptr) return;
    std::array<MouseEvent, BufferedMouse::kCapacity> events{};
    const int n = mouse_->TakeEvents(events.data(), static_cast<int>(events.size()));
    for (int i = 0; i < n; ++i) {
        const std::uint32_t button =
            events[static_cast<std::size_t>(i)].offset - BufferedMouse::kButton0Offset;
        if (button < BufferedMouse::kButtonCount)
            MouseButtonAction(static_cast<std::int16_t>(button));
    }
}

}  // namespace bw
