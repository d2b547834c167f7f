#include "app/game_loop.h"

#include <cstdio>
#include <cstdlib>

#include "app/caption_station.h"
#include "app/records_station.h"
#include "app/say.h"
#include "core/sound_files.h"
#include "game/cabinet_spin.h"
#include "render/frame.h"

namespace bw {

GameLoop::GameLoop(GameLoopParts parts)
    : parts_(std::move(parts)),
      settings_(*parts_.settings),
      options_(parts_.options),
      clock_(*parts_.clock),
      sound_(std::move(parts_.sound)),
      trace_(*parts_.trace),
      pacer_(clock_, parts_.frameCap),
      cameras_(state_),
      backbox_(*parts_.windows, trace_, parts_.backboxDisplay, parts_.backboxRotation) {
    if (parts_.assetReader == nullptr) parts_.assetReader = &fileReader_;
    if (!parts_.saves) parts_.saves = std::make_unique<SavesInPlace>();
    if (!parts_.loadScene) {
        parts_.loadScene = [this](Device& device, SceneAssets& assets) {
            return LoadSceneAssets(device, *parts_.assetReader, settings_,
                                   parts_.programFolder.string(), assets);
        };
    }
    if (!parts_.endProcess) parts_.endProcess = [](int status) { std::_Exit(status); };
    // The match's periodic timers count from now.
    timers_.SetNow(clock_.TickMs());
    match_ = std::make_unique<Match>(state_, settings_, *sound_, cameras_, timers_,
                                     parts_.programFolder.string());
    match_->SetExitKeyAction([this] { ShutDownAndExit(); });
    match_->SetMouse(&mouse_);
    match_->SetClock(&clock_);
    captions_ = std::make_unique<CaptionStation>(
        SoundFxPath(parts_.programFolder.string(), kCaptionsFileName), clock_, *sound_);
    match_->SetCueHook(
        [this](std::string_view soundFx, SoundGroup group) { captions_->OnCue(soundFx, group); });
    SetOptions(options_);
    records_ = std::make_unique<RecordsStation>(parts_.recordsFolder, parts_.historyFolder,
                                                settings_, state_, clock_, *match_, *parts_.saves);
    menu_ = std::make_unique<MenuStation>(MenuStation::Parts{
        .settings = settings_,
        .sound = *sound_,
        .records = *records_,
        .trace = trace_,
        .programFolder = parts_.programFolder,
        .optionsReadFile = parts_.optionsReadFile,
        .optionsSaveFile = parts_.optionsSaveFile,
        .applyOptions = [this](const GameOptions& options) { SetOptions(options); },
        .saves = *parts_.saves});
    menu_->VolumesChanged(options_.Volumes());
    input_ = std::make_unique<InputRouter>(
        InputRouter::Parts{.mainWindow = window_,
                           .loadingWindow = parts_.loadingWindow,
                           .backbox = backbox_,
                           .menu = *menu_,
                           .match = *match_,
                           .records = *records_,
                           .mouse = mouse_,
                           .trace = trace_,
                           .options = options_,
                           .state = state_,
                           .clock = clock_,
                           .shutDown = [this] { ShutDownAndExit(); }});
    if (trace_.On())
        match_->SetTrace([this](std::string_view event, std::string_view detail) {
            trace_.Write(event, detail);
        });
}

GameLoop::~GameLoop() = default;

void GameLoop::SetOptions(const GameOptions& options) {
    options_ = options;
    state_.coinRules = {.freePlay = options.freePlay, .coinsPerCredit = options.coinsPerCredit};
    match_->SetVolumes(options.Volumes());
    match_->SetVisualBell(options.visualBell);
    captions_->SetOn(options.captions);
    if (menu_) menu_->VolumesChanged(options.Volumes());
}

BackboxHost::Scene GameLoop::BackboxScene() {
    return {.device = *device_,
            .mainWindow = *window_,
            .assets = assets_,
            .state = state_,
            .settings = settings_,
            .transforms = transforms_,
            .reader = *parts_.assetReader};
}

void GameLoop::Frame() {
    // The needle shows the time at which this frame will be seen: now plus what drawing and
    // presenting took last time.
    const std::int64_t drawStartUs = clock_.NowUs();
    parts_.saves->TakeFinished();  // what the writer's saves came to: messages, the merged table
    match_->UpdateNeedle(drawStartUs + drawCostUs_);
    menu_->Tick(clock_.TickMs());
    RecordsFrame records = *records_->Frame();
    records.menu = menu_->View();
    AdvanceSpin(state_);
    Render(*device_, assets_, state_, settings_, transforms_, &records, captions_->Frame(),
           &still_);
    backbox_.Frame(BackboxScene(), clock_.TickMs(), records_->Desk().Table());
    const std::int64_t presentedUs = clock_.NowUs();
    drawCostUs_ = presentedUs - drawStartUs;
    match_->FramePresented(presentedUs);
    trace_.FramePresented();
    fps_.EndFrame(clock_, state_.Fps);
    MessageStep();
}

// Between two frames: window events as they arrive, in arrival order, until the next frame
// slot, then the due timers in their fixed order. The wait for the slot is spent here rather
// than before the step so that a key is handled (and its gun cue started) the moment it
// arrives, not at the next slot; still never while a frame is drawn. Under vertical sync the
// next frame starts its drawing time before its slot (see FramePacer).
void GameLoop::MessageStep() {
    EventSource& events = parts_.windows->Events();
    const bool vsync = window_->SwapInterval() == 1;
    const std::int64_t due = pacer_.NextSlotUs(vsync ? drawCostUs_ : 0);
    for (;;) {
        // A timer that a key enables counts from the key.
        timers_.SetNow(clock_.TickMs());
        PumpEvents(events, *input_);
        const std::int64_t remaining = due - clock_.NowUs();
        if (remaining <= 0) break;
        events.WaitForEvent(remaining);
    }
    timers_.Step(clock_.TickMs());
}

void GameLoop::ShutDownAndExit() {
    if (records_) records_->Close();
    // Everything a player did is on disk before the process ends, or named as lost.
    for (const std::string& lost : parts_.saves->Drain()) Say(lost);
    for (Channel channel : kAllChannels) sound_->Release(channel);
    backbox_.Close();
    device_.reset();
    sound_.reset();  // closes the sound device (a captured mix gets its final header)
    window_.reset();
    trace_.Write("exit", "");
    trace_.Flush();
    std::fflush(nullptr);
    parts_.endProcess(0);
    std::_Exit(0);
}

}  // namespace bw
