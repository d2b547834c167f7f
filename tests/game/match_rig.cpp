/*
 * Checks that the match's timers fit its current state and returns "" when they do, otherwise a
 * line naming the state, the running state timers and both flags; the prompt blink and music
 * restart must always run.
 */
#include "match_rig.h"

namespace bw::test {

std::string CheckTimers(const Match& match, const GameState& state) {
    const MatchTimers& t = match.Timers();
    if (!t.promptBlink->Enabled() || !t.musicRestart->Enabled())
        return "promptBlink/musicRestart stopped";
    const bool wait = t.bellDelay->Enabled(), fire = t.shotPoll->Enabled(),
               rest = t.restAfterShot->Enabled(), pan1 = t.awaitPanToDial->Enabled(),
               show = t.dialHold->Enabled(), pan2 = t.awaitReturnPan->Enabled();
    // Each bool adds as 0 or 1, so this counts the running state timers; a bell wait plus a
    // leftover return pan gives 2.
    const int running = wait + fire + rest + pan1 + show + pan2;
    bool ok = false;
    switch (match.State()) {
        case MatchState::Attract:
            ok = running == 0 && state.AttractMode;
            break;
        case MatchState::SignalWait:
            // A game started during the last return pan: awaitReturnPan still waits for it.
            ok = wait && running == 1 + (pan2 ? 1 : 0) && !state.AttractMode;
            break;
        case MatchState::WaitingForFire:
            ok = fire && running == 1 && !state.AttractMode;
            break;
        case MatchState::Rest:
            ok = rest && running == 1 && !state.AttractMode;
            break;
        case MatchState::PanToDial:
            ok = pan1 && running == 1 && !state.AttractMode;
            break;
        case MatchState::DialShown:
            ok = show && running == 1 && !state.AttractMode;
            break;
        case MatchState::ReturnPan:
            // AttractMode is not checked here, so either value passes during a return pan.
            ok = pan2 && running == 1;
            break;
    }
    // Whatever the case decided, the WaitingForFire flag must be set in that state and clear in
    // every other.
    if (state.WaitingForFire != (match.State() == MatchState::WaitingForFire)) ok = false;
    if (ok) return "";
    // Builds the failure text; std::to_string prints each flag as 0 or 1.
    std::string running_names;
    for (const Timer* timer : {t.bellDelay, t.shotPoll, t.restAfterShot, t.awaitPanToDial,
                               t.dialHold, t.awaitReturnPan}) {
        if (timer->Enabled()) running_names += " " + timer->Name();
    }
    return "state " + std::string(MatchStateName(match.State())) + " runs [" + running_names +
           " ] AttractMode=" + std::to_string(state.AttractMode) +
           " WaitingForFire=" + std::to_string(state.WaitingForFire);
}

}  // namespace bw::test
