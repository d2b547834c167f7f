// Match flow: the game starts, the round timers, the game over.
#include "game/match.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/clock.h"
#include "core/sound_channels.h"
#include "core/sound_files.h"
#include "core/timer.h"
#include "game/camera_control.h"
#include "game/reaction.h"
#include "settings/game_settings.h"

namespace bw {

namespace {
// Passed to SetAttenuation for the music channel each time the music starts, apart from the music
// group's gain that SetVolumes sets.
constexpr int kMusicVolume = -25;
// Image index put on both players' displays at the bell, until the shot's scores replace it.
constexpr std::int16_t kDrawSignalImage = 11;
// Marquee image shown once no rounds are left, in place of the round count.
constexpr std::int16_t kGameOverImage = 11;

}  // namespace

// Names used in the "state" trace; the "?" after the switch covers a value outside the enum, since
// no case is a default.
std::string_view MatchStateName(MatchState state) {
    switch (state) {
        case MatchState::Attract:
            return "Attract";
        case MatchState::SignalWait:
            return "SignalWait";
        case MatchState::WaitingForFire:
            return "WaitingForFire";
        case MatchState::Rest:
            return "Rest";
        case MatchState::PanToDial:
            return "PanToDial";
        case MatchState::DialShown:
            return "DialShown";
        case MatchState::ReturnPan:
            return "ReturnPan";
    }
    return "?";
}

// Timers are added in a fixed order, which is their tick order within one step; the third argument
// is true only for promptBlink and musicRestart, the two that run from the start.
Match::Match(GameState& state, const GameSettings& settings, SoundChannels& sound,
             CameraControl& cameras, TimerSet& timers, std::string programFolder)
    : game_(state),
      settings_(settings),
      sound_(sound),
      cameras_(cameras),
      programFolder_(std::move(programFolder)) {
    timers_.bellDelay = &timers.Add("bellDelay", 3500, false, [this] { OnBellDelay(); });
    timers_.shotPoll = &timers.Add("shotPoll", 1, false, [this] { OnShotPoll(); });
    timers_.restAfterShot = &timers.Add("restAfterShot", 500, false, [this] { OnRestAfterShot(); });
    timers_.awaitPanToDial =
        &timers.Add("awaitPanToDial", 1, false, [this] { OnAwaitPanToDial(); });
    timers_.dialHold = &timers.Add("dialHold", 2000, false, [this] { OnDialHold(); });
    timers_.awaitReturnPan =
        &timers.Add("awaitReturnPan", 1, false, [this] { OnAwaitReturnPan(); });
    timers_.promptBlink = &timers.Add("promptBlink", 450, true, [this] { OnPromptBlink(); });
    timers_.musicRestart = &timers.Add("musicRestart", 1, true, [this] { OnMusicRestart(); });
    // Added after all eight match timers, so in any one step awaitPanToDial and awaitReturnPan ask
    // Panning() before the pan advances.
    cameras_.AttachPanTimer(timers);
}

void Match::StartUp() {
    game_.SpinAngle = 180.0f;
    cameras_.SetupCameras();
    game_.AttractMode = true;
    game_.NeedleValue = kNeedleFullScale;
}

void Match::ShowAttractView() {
    cameras_.ApplyView(View::AttractMode);
}

void Match::PlayIntro() {
    if (settings_.AnnouncersOn) PlayCue(SoundFx("intro.mp3"), SoundGroup::Announcer);
}

// SoundFx("") yields the folder prefix that PlayCue strips before it hands a path to the cue hook.
std::string Match::SoundFx(std::string_view file) const {
    return SoundFxPath(programFolder_, file);
}

// Music and the four gun channels take their gain here, once; the cue channel's gain is set at
// each cue in PlayCue, because its group changes from cue to cue.
void Match::SetVolumes(const SoundVolumes& volumes) {
    volumes_ = volumes;
    sound_.SetChannelGain(Channel::Music, volumes_.Gain(SoundGroup::Music));
    for (const Channel gun : {Channel::P1Cock, Channel::P1Shot, Channel::P2Cock, Channel::P2Shot})
        sound_.SetChannelGain(gun, volumes_.Gain(SoundGroup::Effects));
}

bool Match::PlayCue(const std::string& path, SoundGroup group) {
    sound_.SetChannelGain(Channel::Cue, volumes_.Gain(group));
    const bool loaded = sound_.LoadMP3(Channel::Cue, path);
    // PlayMP3 is evaluated before the &&, so play is tried even after a failed load, and the
    // result is true only if both took.
    const bool played = sound_.PlayMP3(Channel::Cue) && loaded;
    if (cueHook_) {
        const std::string folder = SoundFx("");
        // rfind(folder, 0) == 0 is a prefix test: a path that is folder followed by
        // "fast/fast3.mp3" reaches the hook as "fast/fast3.mp3", and any other path passes whole.
        // The hook hears of a cue whether or not it played.
        cueHook_(std::string_view(path).substr(path.rfind(folder, 0) == 0 ? folder.size() : 0),
                 group);
    }
    return played;
}

void Match::StartMusic() {
    // With MusicOn false nothing is loaded or played on the music channel.
    if (!settings_.MusicOn) return;
    sound_.LoadMP3(Channel::Music, MusicPath(programFolder_));
    sound_.SetAttenuation(Channel::Music, kMusicVolume);
    sound_.PlayMP3(Channel::Music);
}

void Match::Trace(std::string_view event, std::string_view detail) const {
    if (trace_) trace_(event, detail);
}

void Match::Count(Tally what) const {
    if (tallyHook_) tallyHook_(what);
}

// The trace text names the old state, so it is built before state_ changes, and only when a trace
// hook is set.
void Match::Enter(MatchState next) {
    if (trace_) {
        std::string detail(MatchStateName(state_));
        detail += " -> ";
        detail += MatchStateName(next);
        trace_("state", detail);
    }
    state_ = next;
}

// Each score is used directly as the image index its display shows.
void Match::ShowScores() {
    game_.match.P1DisplayImage = game_.match.P1Score;
    game_.match.P2DisplayImage = game_.match.P2Score;
}

// A RoundsLeft of 1 or more shows as its own image; 0 or less shows the game-over image.
void Match::ShowRounds() {
    game_.match.MarqueeImage =
        game_.match.RoundsLeft >= 1 ? game_.match.RoundsLeft : kGameOverImage;
}

// A game can start during the last return pan of the one before: everything its layout needs
// is set here, the split screen included.
void Match::StartGame(int playerCount) {
    // Any count other than 2 plays as a one-player game.
    const bool two = playerCount == 2;
    game_.AttractMode = false;
    game_.ViewName = two ? View::P2Split : View::P1Down;
    // Two players see their split view at once; one player's camera pans down to the gun.
    if (two)
        cameras_.ApplyView(View::P2Split);
    else
        cameras_.PanTo(View::P1Down);
    StartMusic();
    game_.SplitMode = two;
    game_.match.P1Score = 0;
    game_.match.P2Score = 0;
    game_.match.RoundsLeft = kRoundsPerGame;
    game_.match.PlayerCount = static_cast<std::int16_t>(two ? 2 : 1);
    ShowRounds();
    ShowScores();
    // Arms the bell 3500 ms away; from here on, each timer's handler arms the next one.
    timers_.bellDelay->Enable();
    Enter(MatchState::SignalWait);
}

void Match::InsertCoin() {
    Count(Tally::Coin);
    // A coinsPerCredit of 0 or less counts as 1. With 3, the first two coins only count up, and
    // the third resets Coins to 0 and adds a credit.
    const int perCredit = std::max(1, game_.coinRules.coinsPerCredit);
    if (++game_.match.Coins >= perCredit) {
        game_.match.Coins = 0;
        // The count stops at the top of its 16-bit range: the coin still sounds, no credit is
        // lost.
        if (game_.match.Credits < std::numeric_limits<std::int16_t>::max()) {
            ++game_.match.Credits;
            Count(Tally::Credit);
        }
    }
    PlayCue(SoundFx("coinup.mp3"), SoundGroup::Effects);
    // In attract mode a coin also resets the spin to 180, as StartUp does.
    if (game_.AttractMode) game_.SpinAngle = 180.0f;
    std::string detail = "credits=" + std::to_string(game_.match.Credits);
    // The coin count is traced only when several coins make a credit.
    if (perCredit > 1) detail += " coins=" + std::to_string(game_.match.Coins);
    Trace("coin", detail);
}

void Match::RequestStart(int playerCount) {
    // Ignored while a game runs, but allowed during the final return pan, because OnAwaitReturnPan
    // sets AttractMode before that pan ends.
    if (!game_.AttractMode) return;
    // Under free play a credit that was paid for stays for later.
    if (!game_.coinRules.freePlay) {
        // Without free play and with no credit, nothing happens: no trace, no tally, no start.
        if (game_.match.Credits <= 0) return;
        --game_.match.Credits;
    }
    Trace("start", "players=" + std::to_string(playerCount));
    Count(playerCount == 2 ? Tally::TwoPlayerGame : Tally::OnePlayerGame);
    StartGame(playerCount);
}

// The bell.
void Match::OnBellDelay() {
    game_.NeedleValue = kNeedleFullScale;
    timers_.bellDelay->Disable();
    // The bell cue plays only with effects on; a failed load or play counts as not rung.
    const bool rung = settings_.SoundFxOn && PlayCue(SoundFx("bell.mp3"), SoundGroup::Effects);
    // Without a clock the play time is taken as 0.
    bellPlayUs_ = clock_ != nullptr ? clock_->NowUs() : 0;
    std::int64_t latencyUs = 0;
    // The bell counts as heard from the sound only if it rang and the device reports a usable
    // latency. For example, a play call at 10,000,000 us with 40,000 us of latency gives
    // bellHeardUs_ 10,040,000. Otherwise FramePresented sets the time at the next presented frame.
    heardAtNextFrame_ =
        !(rung && sound_.OutputLatencyUs(latencyUs) && UsableOutputLatency(latencyUs));
    // The visual bell is seen: its draws count from the flash's frame, rung or not.
    if (visualBell_) heardAtNextFrame_ = true;
    bellHeardUs_ = heardAtNextFrame_ ? kNoTime : bellPlayUs_ + latencyUs;
    cue_ = visualBell_ ? DrawCue::Light : heardAtNextFrame_ ? DrawCue::Frame : DrawCue::Sound;
    game_.BellFlash = visualBell_;
    // Cleared so that FramePresented records this round's first flash frame.
    flashShownUs_ = kNoTime;
    p1FireUs_ = p2FireUs_ = kNoTime;
    // -1 means no draw; RegisterDraws skips negative times.
    game_.P1DrawSeconds = game_.P2DrawSeconds = -1;
    game_.match.P1DisplayImage = kDrawSignalImage;
    game_.match.P2DisplayImage = kDrawSignalImage;
    game_.WaitingForFire = true;
    timers_.shotPoll->Enable();
    // Cocks and fires are cleared in the bell's own tick, so any gun input in a later message step
    // belongs to this round.
    game_.P1Cocked = false;
    game_.P2Cocked = false;
    game_.P1Fired = false;
    game_.P2Fired = false;
    waitingTicks_ = 0;
    Count(Tally::Round);
    if (!heardAtNextFrame_) Trace("bell", "heard=" + std::to_string(bellHeardUs_));
    Enter(MatchState::WaitingForFire);
}

// Once per frame from the bell, until a shot is found, which then scores. In a two-player
// game both players score when their fires' time stamps lie within one tick period of each
// other, whichever steps read them: the round waits until that period after the first fire
// has passed, and a fire later than that counts for nothing.
void Match::OnShotPoll() {
    // No fire yet: count the tick and wait for the next step.
    if (!game_.P1Fired && !game_.P2Fired) {
        ++waitingTicks_;
        return;
    }
    // With one fire so far in a two-player round, wait out kBothScoreWithinUs after it. If P1
    // fires at 1,000,000 us, a tick at 1,010,000 us waits, and one at 1,016,667 us or later goes
    // on. Without a clock there is no wait.
    if (game_.match.PlayerCount == 2 && clock_ != nullptr && !(game_.P1Fired && game_.P2Fired)) {
        const std::int64_t first = game_.P1Fired ? p1FireUs_ : p2FireUs_;
        if (StepTime() - first < kBothScoreWithinUs) {
            ++waitingTicks_;
            return;
        }
    }
    // When both fired, a fire 16,667 us or more after the other is dropped. P1 at 0 and P2 at
    // 20,000 leaves only P1 scoring; 10,000 apart, both score.
    if (game_.P1Fired && game_.P2Fired) {
        if (p2FireUs_ - p1FireUs_ >= kBothScoreWithinUs) game_.P2Fired = false;
        if (p1FireUs_ - p2FireUs_ >= kBothScoreWithinUs) game_.P1Fired = false;
    }
    timers_.shotPoll->Disable();
    game_.WaitingForFire = false;
    if (game_.P1Fired) ++game_.match.P1Score;
    if (game_.P2Fired) ++game_.match.P2Score;
    ShowScores();
    timers_.restAfterShot->Enable();
    // RegisterDraws reads the fired flags after the trimming above, so a dropped fire gets neither
    // a draw time nor a hook call.
    RegisterDraws();
    Enter(MatchState::Rest);
}

void Match::OnRestAfterShot() {
    timers_.restAfterShot->Disable();
    // RoundsLeft falls by one after each shot. The tenth shot takes it from 1 to 0, which
    // ShowRounds already shows as game over; the else branch only covers a count already at 0.
    if (game_.match.RoundsLeft > 0) {
        --game_.match.RoundsLeft;
        ShowRounds();
    } else {
        game_.match.MarqueeImage = kGameOverImage;
    }
    game_.match.DialShown = true;
    cameras_.PanTo(View::Score);
    timers_.awaitPanToDial->Enable();
    Enter(MatchState::PanToDial);
}

void Match::OnAwaitPanToDial() {
    // Polled each step until the camera pan ends, so the rank call and the dial hold begin with
    // the dial in view.
    if (cameras_.Panning()) return;
    timers_.awaitPanToDial->Disable();
    timers_.dialHold->Enable();
    Enter(MatchState::DialShown);
    // PlayRankSound reads NeedleValue, which RegisterDraws froze at the earlier draw.
    PlayRankSound();
}

void Match::OnDialHold() {
    timers_.dialHold->Disable();
    cameras_.ReturnToView();
    timers_.awaitReturnPan->Enable();
    Enter(MatchState::ReturnPan);
}

void Match::OnAwaitReturnPan() {
    // These run on every poll, before the pan check, so AttractMode turns true while the camera
    // still pans back after the last round.
    game_.match.DialShown = false;
    if (game_.match.RoundsLeft <= 0) game_.AttractMode = true;
    if (cameras_.Panning()) return;
    timers_.awaitReturnPan->Disable();
    if (!game_.AttractMode) {
        // Next round, or a game started during the return pan (already in SignalWait).
        timers_.bellDelay->Enable();
        // Only a plain next round changes state here; a game started during the pan already
        // entered SignalWait in StartGame.
        if (state_ == MatchState::ReturnPan) Enter(MatchState::SignalWait);
        return;
    }
    game_.SplitMode = false;
    cameras_.PanTo(View::AttractMode);
    sound_.StopMP3(Channel::Music);
    // Scores and rounds are reset for the attract displays; StartGame resets them again at the
    // next game.
    game_.match.P1Score = 0;
    game_.match.P2Score = 0;
    ShowScores();
    game_.match.RoundsLeft = kRoundsPerGame;
    if (settings_.AnnouncersOn) PlayCue(SoundFx("gameover.mp3"), SoundGroup::Announcer);
    Trace("gameover", "");
    Enter(MatchState::Attract);
    // The hook runs only after the game-over cue has been tried and the state is already Attract.
    if (gameOverHook_) gameOverHook_();
}

void Match::OnPromptBlink() {
    // Toggled in every state, games included; nothing in the match disables this timer.
    game_.BlinkOn = !game_.BlinkOn;
}

void Match::OnMusicRestart() {
    // Called every step in every state; RestartIfEnded alone decides whether anything happens.
    sound_.RestartIfEnded(Channel::Music);
}

}  // namespace bw
