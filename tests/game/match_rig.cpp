#include "match_rig.h"

namespace bw::test {

std::string CheckTimers(const Match& match, const GameState& state) {
    const MatchTimers& t = match.Timers();
    if (!t.Timer2->Enabled() || !t.timreplayloop->Enabled()) return "Timer2/timreplayloop stopped";
    const bool wait = t.TimWaitToSignal->Enabled(), fire = t.TimWaitingForFire->Enabled(),
               rest = t.timRestASec->Enabled(), pan1 = t.timwaitforpan1->Enabled(),
               show = t.timShowScore->Enabled(), pan2 = t.timwaitforpan2->Enabled();
    const int running = wait + fire + rest + pan1 + show + pan2;
    bool ok = false;
    switch (match.State()) {
        case MatchState::Attract:
            ok = running == 0 && state.AttractMode;
            break;
        case MatchState::SignalWait:
            // A game started during the last return pan: timwaitforpan2 still waits for it.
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
            ok = pan2 && running == 1;
            break;
    }
    if (state.WaitingForFire != (match.State() == MatchState::WaitingForFire)) ok = false;
    if (ok) return "";
    std::string running_names;
    for (const Timer* timer : {t.TimWaitToSignal, t.TimWaitingForFire, t.timRestASec,
                               t.timwaitforpan1, t.timShowScore, t.timwaitforpan2}) {
        if (timer->Enabled()) running_names += " " + timer->Name();
    }
    return "state " + std::string(MatchStateName(match.State())) + " runs [" + running_names +
           " ] AttractMode=" + std::to_string(state.AttractMode) +
           " WaitingForFire=" + std::to_string(state.WaitingForFire);
}

}  // namespace bw::test
