#pragma once
// The named camera views of the cabinet, the live camera and the pans between views.
//
// A pan moves each of the six camera values (eye x, y, z, target x, y, z) one unit towards
// its destination per tick of `timpan`; values more than 100 units away jump there on the
// first tick. Every named record holds whole numbers, so a pan ends on exact equality.
// A pan is running exactly while `timpan` is enabled; the match polls Panning().
//
// Lifetime: one instance for the whole process. The records are filled once by SetupCameras;
// LiveCamera, ViewName and SplitMode live in GameState because the frame reads them.
#include <cstdint>

#include "game/game_state.h"
#include "platform/math3d.h"

namespace bw {

class Device;
class Timer;
class TimerSet;

class Cameras {
public:
    // device may be null (tests, or before the device exists): the view transform is then
    // not handed anywhere, everything else works the same.
    explicit Cameras(GameState& state, Device* device = nullptr);
    Cameras(const Cameras&) = delete;
    Cameras& operator=(const Cameras&) = delete;

    void SetDevice(Device* device) { device_ = device; }

    // Adds `timpan` (1 ms, disabled) to timers with PanStep as its tick. The match calls it
    // after adding its own timers, so that `timpan` ticks last in every step. Once only.
    void AttachPanTimer(TimerSet& timers);

    // Fills the seven named records.
    void SetupCameras();
    // Makes record the live camera at once and sets the view transform. A running pan goes on.
    void ApplyCamera(const CameraRecord& record);
    // Copies record into PanTarget and enables `timpan`. Without a pan timer the camera is
    // applied at once (the pan ends on its first tick).
    void StartPan(const CameraRecord& record);
    // One tick of `timpan`.
    void PanStep();
    // Pans back to the record named by ViewName; an unknown name keeps the last PanTarget.
    // Enables `timpan` in every case.
    void ReturnToView();
    // The view-change key: the next view of the one- or two-player cycle, unless a pan runs.
    void CycleView();

    // A pan is running (`timpan` is enabled).
    bool Panning() const;
    const CameraRecord& PanTarget() const { return panTarget_; }
    const Timer* PanTimer() const { return timpan_; }

    // The named records (filled by SetupCameras, never changed afterwards).
    CameraRecord CamAttract;  // "attractmode"
    CameraRecord CamP1Down;   // "p1down"
    CameraRecord CamP1Up;     // "p1up"
    CameraRecord CamP1Top;    // "p1top"
    CameraRecord CamP2Split;  // "p2split"
    CameraRecord CamP2Top;    // "p2top"
    CameraRecord CamScore;    // dial close-up, no view name

private:
    void SetViewTransform();

    GameState& state_;
    Device* device_;
    Timer* timpan_ = nullptr;
    CameraRecord panTarget_;
};

}  // namespace bw
