#pragma once
// The named camera views of the cabinet, the live camera and the pans between views.
//
// A pan moves each of the six camera values (eye x, y, z, target x, y, z) one unit towards
// its destination per tick of `panStep`; values more than 100 units away jump there on the
// first tick. Every named record holds whole numbers, so a pan ends on exact equality.
// A pan is running exactly while `panStep` is enabled; the match polls Panning().
//
// Lifetime: one instance for the whole process. The records are filled once by SetupCameras;
// LiveCamera, ViewName and SplitMode live in GameState because the frame reads them.
#include <cstdint>

#include "core/math3d.h"
#include "game/camera_control.h"
#include "game/game_state.h"

namespace bw {

class Device;
class Timer;
class TimerSet;

class Cameras final : public CameraControl {
public:
    // device may be null (tests, or before the device exists): the view transform is then
    // not handed anywhere, everything else works the same.
    explicit Cameras(GameState& state, Device* device = nullptr);
    Cameras(const Cameras&) = delete;
    Cameras& operator=(const Cameras&) = delete;

    void SetDevice(Device* device) { device_ = device; }

    // Adds `panStep` (1 ms, disabled) to timers with PanStep as its tick. The match calls it
    // after adding its own timers, so that `panStep` ticks last in every step. Once only.
    void AttachPanTimer(TimerSet& timers) override;

    // Fills the seven named records.
    void SetupCameras() override;
    // The camera interface of the match: the named record of a view.
    void ApplyView(View view) override { ApplyCamera(Record(view)); }
    void PanTo(View view) override { StartPan(Record(view)); }
    const CameraRecord& Record(View view) const;
    // Makes record the live camera at once and sets the view transform. A running pan goes on.
    void ApplyCamera(const CameraRecord& record);
    // Copies record into PanTarget and enables `panStep`. Without a pan timer the camera is
    // applied at once (the pan ends on its first tick).
    void StartPan(const CameraRecord& record);
    // One tick of `panStep`.
    void PanStep();
    // Pans back to the record of ViewName; with no view (or the dial's) the last PanTarget
    // stays. Enables `panStep` in every case.
    void ReturnToView() override;
    // The view-change key: the next view of the one- or two-player cycle, unless a pan runs.
    void CycleView() override;

    // A pan is running (`panStep` is enabled).
    bool Panning() const override;
    const CameraRecord& PanTarget() const { return panTarget_; }
    const Timer* PanTimer() const { return panStep_; }

    // The named records (filled by SetupCameras, never changed afterwards).
    CameraRecord CamAttract;  // "attractmode"
    CameraRecord CamP1Down;   // "p1down"
    CameraRecord CamP1Up;     // "p1up"
    CameraRecord CamP1Top;    // "p1top"
    CameraRecord CamP2Split;  // "p2split"
    CameraRecord CamP2Top;    // "p2top"
    CameraRecord CamScore;    // dial close-up ("score", chosen by no game)

private:
    void SetViewTransform();

    GameState& state_;
    Device* device_;
    Timer* panStep_ = nullptr;
    CameraRecord panTarget_;
};

}  // namespace bw
